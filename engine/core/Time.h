#pragma once
// Frame time, as game code reads it. The frame loop writes these fields.
//
// Scaled time stops while timeScale is 0: deltaTime is 0 and no fixed steps
// run. Unscaled time always advances. Inside a fixed step deltaTime reads
// fixedDeltaTime, so code written for either step reads the right delta.
namespace engine {

struct Time {
    static inline float time = 0;               // scaled seconds since start ("engine time")
    static inline float deltaTime = 0;          // scaled seconds of this frame (fixed step inside FixedUpdate)
    static inline float unscaledTime = 0;       // real seconds since start, unaffected by timeScale
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame
    static inline float timeScale = 1;          // 0 pauses scaled time and fixed steps
    static inline float fixedDeltaTime = 0.02f; // seconds per fixed step
    static inline float fixedTime = 0;          // scaled time of the latest fixed step
    static inline float maximumDeltaTime = 1.f / 3.f;  // a longer frame is treated as this long
    static inline int maxFixedStepsPerFrame = 8;       // spiral-of-death guard
    static inline float realtimeSinceStartup = 0;      // same clock as unscaledTime
    static inline int frameCount = 0;                  // frames started so far
    static inline bool inFixedTimeStep = false;        // true while fixed steps run

    static void Reset();  // back to start-up values; the world calls it
};

}  // namespace engine
