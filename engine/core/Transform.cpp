#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The transform pool. A prefab instance makes its transforms one after
// another, so handing out slots in order from 64 KB blocks puts a figure's
// bones and the meshes hanging below them side by side: the per-frame walks
// over a hierarchy (posing, dirty marking, world-matrix rebuilds) then touch
// a few neighbouring pages, where transforms spread over the general heap,
// between game objects, components and names, cost a cache miss (and often
// a page-table walk) each once a crowd outgrows the cache.
//
// Slots are cache-line aligned and a whole number of lines long. A freed
// slot is reused before the block's untouched ones; a block whose
// transforms are all gone starts again from its first slot, so a world
// built after another was torn down is laid out as compactly as the first
// rather than threaded through the holes the old one left. Blocks are kept
// for reuse, not returned to the system. Main thread only, as the engine.
class TransformPool {
public:
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kSlotBytes = (sizeof(Transform) + 63) / 64 * 64;

    void* Allocate() {
        if (!current_ || Full(current_)) current_ = NextBlock();
        Block* b = current_;
        void* p;
        if (b->freeList) {
            p = b->freeList;
            b->freeList = *static_cast<void**>(p);
        } else {
            p = reinterpret_cast<char*>(b) + b->used++ * kSlotBytes;
        }
        ++b->live;
        return p;
    }

    void Free(void* p) {
        Block* b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t(kBlockBytes) - 1));
        if (--b->live == 0) {  // empty: hand its slots out in order again
            b->freeList = nullptr;
            b->used = kFirstSlot;
        } else {
            *static_cast<void**>(p) = b->freeList;
            b->freeList = p;
        }
        if (b != current_ && !b->listed) {
            b->listed = true;
            withRoom_.push_back(b);
        }
    }

private:
    struct Block {               // at the start of each block, in its first slot(s)
        void* freeList = nullptr;  // freed slots, each holding the next
        uint32_t used = 0;         // slots handed out in order so far (header included)
        uint32_t live = 0;         // transforms alive in the block
        bool listed = false;       // in withRoom_
    };
    static constexpr uint32_t kFirstSlot = static_cast<uint32_t>((sizeof(Block) + kSlotBytes - 1) / kSlotBytes);
    static constexpr uint32_t kSlots = static_cast<uint32_t>(kBlockBytes / kSlotBytes);
    static_assert(kSlots > kFirstSlot + 16, "a transform pool block holds too few transforms");

    static bool Full(const Block* b) { return !b->freeList && b->used == kSlots; }

    Block* NextBlock() {
        while (!withRoom_.empty()) {
            Block* b = withRoom_.back();
            withRoom_.pop_back();
            b->listed = false;
            if (!Full(b)) return b;
        }
        void* mem = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!mem) throw std::bad_alloc();
        Block* b = new (mem) Block();
        b->used = kFirstSlot;
        return b;
    }

    Block* current_ = nullptr;
    std::vector<Block*> withRoom_;  // blocks other than the current one with a free slot
};

// Never destroyed: transforms of worlds torn down during static destruction
// still give their slots back.
TransformPool& Pool() {
    static TransformPool* pool = new TransformPool();
    return *pool;
}

}  // namespace

void* Transform::operator new(std::size_t size) {
    // A type derived from Transform, larger than a slot, uses the general heap.
    return size == sizeof(Transform) ? Pool().Allocate() : ::operator new(size);
}

void Transform::operator delete(void* p, std::size_t size) {
    if (!p) return;
    if (size == sizeof(Transform))
        Pool().Free(p);
    else
        ::operator delete(p);
}

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so the walk
    // stops at the first one already dirty.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // translate(p) * rotate(q) * scale(s), written out: the rotation's
    // columns scaled, the position as the last column.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Matrix4 local(Vector4(r[0] * localScale_.x, 0.f), Vector4(r[1] * localScale_.y, 0.f),
                        Vector4(r[2] * localScale_.z, 0.f), Vector4(localPosition_, 1.f));
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

// Writing the value a transform already has leaves its world values (and
// its children's) valid: an animated figure rewrites every bone every frame,
// most of them with the values they had. Compared bit for bit, so writing
// -0 over 0 still takes.
namespace {
template <typename T>
bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
}  // namespace

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (SameBits(p, localPosition_) && SameBits(n, localRotation_)) return;
    localPosition_ = p;
    localRotation_ = n;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// A root's world pose is its local one; no need to build the matrix for it.
Vector3 Transform::position() const { return parent_ ? Vector3(localToWorldMatrix()[3]) : localPosition_; }
Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    // Product of the scales up the chain; exact unless a parent is rotated and scaled unevenly.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * math::Forward; }
Vector3 Transform::right() const { return rotation() * math::Right; }
Vector3 Transform::up() const { return rotation() * math::Up; }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }

void Transform::Translate(const Vector3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& e, Space space) {
    Quaternion q = math::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& p, const Vector3& up) {
    Vector3 d = p - position();
    if (math::SqrMagnitude(d) > math::Epsilon) SetRotation(math::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: \"" + name() + "\" cannot become a child of its own descendant");
            return;
        }
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    World::Current()->Reparent(this, newParent);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-8f ? a : a / b; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    MarkDirty();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& c = parent_->children_;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    return World::Current()->RootIndex(gameObject());
}

void Transform::SetSiblingIndex(int i) {
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
        i = math::Clamp(i, 0, static_cast<int>(c.size()));
        c.insert(c.begin() + i, this);
    } else {
        World::Current()->SetRootIndex(gameObject(), i);
    }
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

std::string Transform::HierarchyPath() const {
    std::string p = name();
    for (const Transform* t = parent_; t; t = t->parent_) p = t->name() + "/" + p;
    return p;
}

void Transform::DetachChildren() {
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
