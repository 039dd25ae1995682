#pragma once
// The three small interfaces of the core layer.
//
//   IInitable        something started explicitly, in an order its owner
//                    chooses (managers are initialised one after another at
//                    level start-up rather than in their constructors)
//   ITickable        something advanced by its owner with the frame delta
//   IEditorInitable  marks data that tools prepare before it is used
namespace QuorviLab::GameCore::Interfaces {

class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick(float deltaTime) = 0;  // seconds
};

class IEditorInitable {
public:
    virtual ~IEditorInitable() = default;
};

}  // namespace QuorviLab::GameCore::Interfaces
