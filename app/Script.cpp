/*
 * Turns timeline text into timed actions and plays them into engine::Input, the time scale and the
 * scene. Load fetches the text, Parse checks its limits, Split cuts it into entries and
 * ParseAction fills one Action from each; an error leaves no actions. A Runner adds a system at
 * the input-feed stage, whose OnInput moves the clock, carries on a pointer motion and then runs
 * what is due. Taps and drags span frames through the single motion_ slot, so a new pointer action
 * has to end the old one first. Once an action fails, later ones no longer run.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/InputText.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace script {
namespace {

struct Token {
    std::string text;
    // Decides how a target with a comma is read: bare, it must be a point; in quotes, it is an
    // object path.
    bool quoted = false;
};

// One action as written: its tokens and its text for messages.
struct Entry {
    int line = 0;
    std::string text;
    std::vector<Token> tokens;
    std::string error;  // a tokenising problem (an unclosed quote)
};

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits text into entries: newlines and ';' end one, '#' starts a comment
// to the end of the line, double quotes keep spaces, ';' and '#' in a token.
std::vector<Entry> Split(const std::string& text) {
    std::vector<Entry> out;
    int line = 1;
    Entry cur;
    cur.line = line;
    std::string raw, tok;
    bool inQuote = false, quotedTok = false, haveTok = false, inComment = false;
    auto endToken = [&] {
        // haveTok decides, not the length of tok, so a pair of quotes with nothing between them
        // still gives a token, an empty one that ParseAction can refuse.
        if (haveTok) cur.tokens.push_back({tok, quotedTok});
        tok.clear();
        haveTok = quotedTok = false;
    };
    auto endEntry = [&] {
        // A quote ends with its line at the latest, so a forgotten one spoils this entry and does
        // not swallow the lines after it.
        if (inQuote) {
            cur.error = "unclosed quote";
            inQuote = false;
        }
        endToken();
        cur.text = Trim(raw);
        // Blank lines and lines holding only a comment have no tokens and are dropped here.
        if (!cur.tokens.empty() || !cur.error.empty()) out.push_back(std::move(cur));
        cur = Entry{};
        cur.line = line;
        raw.clear();
    };
    for (size_t i = 0; i <= text.size(); ++i) {
        // One step past the end reads as a newline, so a last line without one is closed too.
        char c = i < text.size() ? text[i] : '\n';
        if (c == '\n') {
            endEntry();
            inComment = false;
            // endEntry has just stamped the new entry with the finished line's number, which is
            // right after ';' but one too low after a newline.
            cur.line = ++line;
            continue;
        }
        if (inComment) continue;
        if (inQuote) {
            raw += c;
            if (c == '"') inQuote = false;
            else tok += c;
            continue;
        }
        if (c == ';') {
            endEntry();
            continue;
        }
        // Needs no space before it: tap A#1 has the target A, and the comment stays out of the
        // text that messages quote.
        if (c == '#') {
            inComment = true;
            continue;
        }
        raw += c;
        if (c == ' ' || c == '\t' || c == '\r') {
            endToken();
        } else if (c == '"') {
            // A quote may open inside a token: ab"c d" becomes the one token abc d, and the whole
            // of it counts as quoted.
            inQuote = quotedTok = haveTok = true;
        } else {
            tok += c;
            haveTok = true;
        }
    }
    return out;
}

bool ParseDouble(const std::string& s, double& v) {
    // Takes the whole string or nothing: 1.5s fails because r.ptr stops before the end, and inf or
    // nan fails the isfinite test.
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;  // from_chars takes no plus sign
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

bool ParsePoint(const std::string& s, engine::Vector2& p) {
    // Splits at the first comma, so 1,2,3 fails on its second half, 2,3. p is written only on
    // success.
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    double x, y;
    if (!ParseDouble(s.substr(0, comma), x) || !ParseDouble(s.substr(comma + 1), y)) return false;
    // Screen points are floats: a coordinate past a float's range is no point.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::abs(x) > kMax || std::abs(y) > kMax) return false;
    p = engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// AT: seconds, or 'f' and a frame number. Returns an error text, or "".
std::string ParseTime(const std::string& at, Action& a) {
    if (!at.empty() && at[0] == 'f') {
        const char* b = at.data() + 1;
        const char* e = at.data() + at.size();
        auto r = std::from_chars(b, e, a.frame);
        // from_chars accepts a minus sign, so f-3 gets as far as the range test. f0 passes and is
        // due in the first frame the runner sees.
        if (b == e || r.ec != std::errc() || r.ptr != e || a.frame < 0)
            return "\"" + ShownInput(at) + "\" is not a frame: write f and a frame number, as in f75";
        a.atFrame = true;
        return "";
    }
    if (!ParseDouble(at, a.seconds) || a.seconds < 0)
        return "\"" + ShownInput(at) + "\" is not a time: give seconds (1.5) or a frame (f75)";
    return "";
}

// Returns an error text, or "" when the action parsed.
std::string ParseAction(const std::vector<Token>& t, Action& a) {
    // t[0] exists: Split drops an entry without tokens unless it has an error, and Parse reports
    // such an error without calling this.
    if (std::string err = ParseTime(t[0].text, a); !err.empty()) return err;
    if (t.size() < 2) return "missing action after the time";
    const std::string& name = t[1].text;
    const size_t args = t.size() - 2;
    auto arg = [&](size_t i) -> const Token& { return t[2 + i]; };

    auto target = [&](const Token& tok, Target& out) {
        // A bare token with a comma is held to be a point and is not tried as a path when its
        // numbers are bad. An object path that contains a comma therefore has to be quoted.
        if (!tok.quoted && tok.text.find(',') != std::string::npos) {
            out.isPoint = true;
            return ParsePoint(tok.text, out.point);
        }
        out.isPoint = false;
        out.path = tok.text;
        return !out.path.empty();
    };

    if (name == "steer") {
        a.kind = Kind::Steer;
        double h, v;
        if (args != 2 || !ParseDouble(arg(0).text, h) || !ParseDouble(arg(1).text, v))
            return "steer needs H V, two numbers from -1 to 1";
        if (std::abs(h) > 1 || std::abs(v) > 1) return "steer values must be from -1 to 1";
        a.h = static_cast<float>(h);
        a.v = static_cast<float>(v);
    } else if (name == "key") {
        a.kind = Kind::Key;
        if (args != 2 || arg(0).text.empty() || (arg(1).text != "down" && arg(1).text != "up"))
            return "key needs NAME down|up, as in \"key space down\"";
        a.key = arg(0).text;
        a.down = arg(1).text == "down";
    } else if (name == "tap" || name == "press" || name == "release") {
        a.kind = name == "tap" ? Kind::Tap : name == "press" ? Kind::Press : Kind::Release;
        if (args != 1) return name + " needs one TARGET: an object path (MainScreen/Start) or X,Y";
        if (!target(arg(0), a.target))
            return "\"" + ShownInput(arg(0).text) + "\" is not a point: write X,Y, as in 640,360";
    } else if (name == "drag") {
        a.kind = Kind::Drag;
        if (args != 3 || !ParsePoint(arg(0).text, a.from) || !ParsePoint(arg(1).text, a.to) ||
            !ParseDouble(arg(2).text, a.duration))
            return "drag needs X1,Y1 X2,Y2 SECONDS, as in \"drag 100,200 500,200 0.5\"";
        if (!(a.duration > 0)) return "drag needs a time of more than 0 seconds";
    } else if (name == "timescale") {
        a.kind = Kind::TimeScale;
        double s;
        // The upper bound is tested before the cast below, since converting a double past a
        // float's range is undefined.
        if (args != 1 || !ParseDouble(arg(0).text, s) || s < 0 || s > std::numeric_limits<float>::max())
            return "timescale needs S, a number 0 or more";
        a.scale = static_cast<float>(s);
    } else if (name == "place") {
        a.kind = Kind::Place;
        if (args != 2 || arg(0).text.empty() || arg(1).text.empty())
            return "place needs OBJECT_PATH MARKER_PATH, two object paths as the dump writes them, as in \"place Car Lanes/Lava/Start\"";
        a.object = arg(0).text;
        a.marker = arg(1).text;
    } else if (name == "quit") {
        a.kind = Kind::Quit;
        if (args != 0) return "quit takes nothing after it";
    } else {
        return "unknown action \"" + ShownInput(name) +
               "\" (expected steer, key, tap, press, release, drag, timescale, place or quit)";
    }
    return "";
}

// The first object, in the dump's order (loaded scenes, parents before
// children, inactive ones too), whose hierarchy path is exactly `path`.
engine::GameObject* FindByDumpPath(const std::string& path) {
    engine::GameObject* found = nullptr;
    engine::World::Current()->ForEachSceneObject([&](engine::GameObject* g) {
        // The visit goes on after a match; testing !found first keeps later objects from replacing
        // it and spares building their paths.
        if (!found && g->scene() && g->scene()->isLoaded() && g->transform()->HierarchyPath() == path) found = g;
    });
    return found;
}

// Root canvases, in scene order.
std::vector<engine::Canvas*> RootCanvases() {
    // Inactive and disabled canvases are left out, so an empty list means there is no canvas to
    // scale by or to search.
    std::vector<engine::Canvas*> roots;
    for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    return roots;
}

}  // namespace

std::string Action::Message(const std::string& what) const {
    return ShownInput(source) + " line " + std::to_string(line) + ": \"" + ShownInput(text) + "\": " + what;
}

Parsed Parse(const std::string& text, const std::string& source) {
    Parsed p;
    if (text.size() > kMaxScriptBytes) {
        p.error = ShownInput(source) + " is larger than 1 MiB (" + std::to_string(text.size()) + " bytes)";
        return p;
    }
    // Measures every line before Split builds any token, so an overlong line is reported even when
    // an earlier line holds a bad action.
    int number = 1;
    for (size_t start = 0; start <= text.size(); ++number) {
        // npos is the largest size_t, so a missing newline becomes the end of the text. For "ab",
        // end is 2 and start becomes 3, which ends the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > kMaxLineBytes) {
            p.error = ShownInput(source) + " line " + std::to_string(number) + " is longer than 64 KiB";
            return p;
        }
        start = end + 1;
    }
    for (Entry& e : Split(text)) {
        Action a;
        a.source = source;
        a.line = e.line;
        a.text = e.text;
        std::string err = e.error.empty() ? ParseAction(e.tokens, a) : e.error;
        if (!err.empty()) {
            p.error = a.Message(err);
            // Drops the actions parsed before the bad line, so a caller cannot play half a
            // timeline.
            p.actions.clear();
            return p;
        }
        p.actions.push_back(std::move(a));
    }
    return p;
}

Parsed Load(const std::string& argument) {
    // An empty argument is an empty script: no actions and no error.
    if (argument.empty() || argument[0] != '@') return Parse(argument, "script");
    const std::string file = argument.substr(1);
    Parsed p;
    std::error_code ec;
    // Asked before opening, because a stream can open on a folder and fail only when read. The
    // error_code form does not throw; if the check itself fails, the open below decides.
    if (std::filesystem::is_directory(file, ec)) {
        p.error = "cannot read the script file \"" + ShownInput(file) + "\": it is a folder";
        return p;
    }
    // Read one byte past the limit, so an endless file (a device, a pipe
    // that keeps writing) is cut off there and refused as too large.
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        text.resize(kMaxScriptBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; only
    // badbit tells of a read error.
    if (!in.is_open() || in.bad()) {
        p.error = "cannot read the script file \"" + ShownInput(file) + "\"";
        return p;
    }
    // Parse has the same limit, but its message gives the text's size, which for a cut-off file
    // would be 1048577 whatever its real length.
    if (text.size() > kMaxScriptBytes) {
        p.error = "the script file \"" + ShownInput(file) + "\" is larger than 1 MiB";
        return p;
    }
    return Parse(text, file);
}

// The slack is a microsecond for times up to 1 second and a millionth of the time beyond that, as
// rounding errors add up over a longer sum: 0.5 is reached from 0.499999, 100 from 99.9999.
bool ClockReached(double clock, double at) { return clock >= at - 1e-6 * std::max(1.0, at); }

// ---- runner ---------------------------------------------------------------

Runner::Runner(engine::World& world, std::vector<Action> actions)
    : world_(world), actions_(std::move(actions)), done_(actions_.size(), false) {
    // The lambda holds `this`, so the runner has to stay at one address, which the deleted copy
    // operations ensure.
    system_ = world_.AddSystem(engine::Stage::InputFeed, [this] { OnInput(); });
}

// Without this the world would go on calling into a destroyed runner. The world is held by
// reference and must outlive it.
Runner::~Runner() { world_.RemoveSystem(system_); }

bool Runner::Due(const Action& a) const {
    // Both tests mean at or after, so a long frame delays an action but does not lose it: one due
    // at 0.5 still runs when the clock jumps from 0.4 to 0.7.
    return a.atFrame ? engine::Time::frameCount >= a.frame : ClockReached(clock_, a.seconds);
}

void Runner::OnInput() {
    clock_ += engine::Time::unscaledDeltaTime;  // the world sums the same floats in double
    if (Failed()) return;
    // Comes before the new actions, so a tap begun below is first seen here in the next frame. The
    // other way round, its press and release would fall in one frame.
    AdvanceMotion();
    // Times need not be written in ascending order. With "2 tap A; 1 tap B", B runs first and is
    // marked in done_, while next_ stays 0 until A has run and then moves to 2.
    for (size_t i = next_; i < actions_.size() && !Failed(); ++i) {
        if (done_[i] || !Due(actions_[i])) continue;
        done_[i] = true;
        Run(actions_[i]);
    }
    while (next_ < actions_.size() && done_[next_]) ++next_;
}

engine::Vector2 Runner::ToScreen(engine::Vector2 reference) const {
    engine::UiSystem* ui = engine::UiSystem::Find();
    auto roots = RootCanvases();
    // With no UI system or canvas the point passes through as it is, neither scaled nor flipped.
    if (!ui || roots.empty()) return reference;
    ui->ForceLayout();
    float s = roots.front()->appliedScale;
    // Reference y counts up from the bottom and pointer y down from the top. At scale 2 on a
    // screen 1440 high, 640,100 becomes 1280,1240.
    return {reference.x * s, ui->ScreenSize().y - reference.y * s};
}

bool Runner::PointTarget(const Action& a, engine::Vector2& at) {
    if (a.target.isPoint) {
        at = ToScreen(a.target.point);
        return true;
    }
    const std::string& path = a.target.path;
    const std::string shown = ShownInput(path);  // for messages
    engine::UiSystem* ui = engine::UiSystem::Find();
    auto roots = RootCanvases();
    if (!ui || roots.empty()) {
        Fail(a, "no canvas exists, so the object path \"" + shown + "\" has nothing to hit");
        return false;
    }
    // Below a root canvas first ("MainScreen/Start"), then from the canvas
    // object itself ("Canvas/MainScreen/Start").
    engine::Transform* found = nullptr;
    for (engine::Canvas* c : roots)
        if ((found = c->transform()->Find(path))) break;
    // Runs only when no canvas has the path below it, so a child whose path matches wins over a
    // canvas of that name.
    for (size_t i = 0; !found && i < roots.size(); ++i) {
        const std::string& name = roots[i]->gameObject()->name();
        // The canvas's bare name targets the canvas itself. Otherwise the name must be followed by
        // '/', so for "Canvas/Start" a canvas called "Can" does not match.
        if (path == name) found = roots[i]->transform();
        else if (path.size() > name.size() && path.compare(0, name.size(), name) == 0 && path[name.size()] == '/')
            found = roots[i]->transform()->Find(std::string_view(path).substr(name.size() + 1));
    }
    if (!found) {
        Fail(a, "no object \"" + shown + "\" below a canvas");
        return false;
    }
    auto* rt = found->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) {
        Fail(a, "\"" + shown + "\" is not a UI element (it has no RectTransform)");
        return false;
    }
    // Visibility and rect are read after a layout pass, so changes made earlier in this frame
    // count.
    ui->ForceLayout();
    if (!found->gameObject()->activeInHierarchy() || !rt->IsLaidOut()) {
        Fail(a, "\"" + shown + "\" is not shown (it or a parent is inactive)");
        return false;
    }
    const engine::UiRect& r = rt->rect();
    // The rect is in the element's own space: x of -80 and a width of 200 give a centre at 20,
    // which is then mapped to the screen.
    at = ui->LocalToScreen(rt, {r.x + r.width / 2, r.y + r.height / 2});
    return true;
}

void Runner::Run(const Action& a) {
    using engine::Input;
    engine::Vector2 p;
    switch (a.kind) {
        case Kind::Steer: Input::SetSteering(a.h, a.v); break;
        case Kind::Key: Input::SetKey(a.key, a.down); break;
        case Kind::Tap:
            if (!PointTarget(a, p)) return;
            // Lifts the pointer of an unfinished tap or drag before this one goes down.
            EndMotion();
            Input::SetPointer(true, p);
            // Start and duration do not matter for a tap: the next AdvanceMotion releases it
            // whatever the time.
            motion_ = {Motion::TapRelease, p, p, clock_, 0};
            break;
        case Kind::Press:
        case Kind::Release:
            if (!PointTarget(a, p)) return;
            EndMotion();
            // No motion is recorded, so a press stays down until a later action changes it, and
            // Finished() does not wait for that.
            Input::SetPointer(a.kind == Kind::Press, p);
            break;
        case Kind::Drag: {
            EndMotion();
            // Both ends are converted once, so a canvas scale that changes during the drag does
            // not alter its course.
            engine::Vector2 from = ToScreen(a.from), to = ToScreen(a.to);
            Input::SetPointer(true, from);
            // Starts at this frame's clock, not at the written time, so a drag that begins late
            // still takes its full duration.
            motion_ = {Motion::Drag, from, to, clock_, a.duration};
            break;
        }
        case Kind::TimeScale: engine::Time::timeScale = a.scale; break;
        case Kind::Place: Place(a); break;
        // Leaves Failed() false, so actions written after it and due in this same frame still run.
        case Kind::Quit: engine::Application::Quit(); break;
    }
}

// The object jumps to the marker. Bodies on it and below it go with their
// transforms (the physics world takes a moved transform as a teleport at its
// next step, joints included, so a crowd gripping a car keeps its grip) and
// are stopped, so the run goes on from rest at the marker.
void Runner::Place(const Action& a) {
    engine::GameObject* object = FindByDumpPath(a.object);
    if (!object) return Fail(a, "no object \"" + ShownInput(a.object) + "\" in the loaded scenes");
    engine::GameObject* marker = FindByDumpPath(a.marker);
    if (!marker) return Fail(a, "no marker \"" + ShownInput(a.marker) + "\" in the loaded scenes");
    if (marker->transform()->IsChildOf(object->transform()))
        return Fail(a, "the marker \"" + ShownInput(a.marker) + "\" is part of \"" + ShownInput(a.object) +
                           "\" and would move with it");
    object->transform()->SetPositionAndRotation(marker->transform()->position(), marker->transform()->rotation());
    for (engine::RigidBody* rb : object->GetComponentsInChildren<engine::RigidBody>(true)) {
        if (rb->isKinematic) continue;
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
}

void Runner::AdvanceMotion() {
    using engine::Input;
    switch (motion_.kind) {
        case Motion::None: return;
        case Motion::TapRelease: EndMotion(); return;
        case Motion::Drag: {
            // Tested first, so a frame that overshoots releases exactly at `to` and the pointer is
            // not carried past it. A 0.5 second drag begun at 2.0 is halfway at 2.25 and over at
            // 2.6.
            if (ClockReached(clock_, motion_.start + motion_.duration)) {
                Input::SetPointer(false, motion_.to);
                motion_.kind = Motion::None;
                return;
            }
            float u = static_cast<float>((clock_ - motion_.start) / motion_.duration);
            Input::SetPointerPosition(motion_.from + (motion_.to - motion_.from) * u);
            return;
        }
    }
}

// Lets go of the pointer where it is: a new pointer action ends the old one.
void Runner::EndMotion() {
    // A pointer held by a plain press has no motion and is left alone; the caller's own SetPointer
    // call settles its state.
    if (motion_.kind == Motion::None) return;
    engine::Input::SetPointer(false, engine::Input::PointerPosition());
    motion_.kind = Motion::None;
}

void Runner::Fail(const Action& a, const std::string& what) {
    // error_ is also the failed flag: once set, it ends the loop in OnInput and makes later frames
    // return before any motion or action. Quit only asks, so the current frame goes on.
    error_ = a.Message(what);
    engine::Log::Error(error_);
    engine::Application::Quit();
}

}  // namespace script
