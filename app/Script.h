#pragma once
// Input timelines: a list of timed actions that drive a run from the command
// line (--script), so a feature can be checked by someone who did not write
// it. docs/scripting.md is the user's page; this header is the programmer's.
//
// One action per line, or several separated by ';':
//     AT ACTION ARGS...        # a comment runs to the end of the line
// AT is seconds since the run started on the unscaled clock ("1.5"), so a
// paused game (time scale 0) still reaches it, or a frame number ("f75",
// frames counting from 1). An action runs at the input stage of the first
// frame that reaches its time; actions that fall due in the same frame run
// in the order they are written.
//
//     steer H V                 steering pair, each -1..1, held until changed
//     key NAME down|up          a key, by its lower-case name
//     tap TARGET                pointer down in this frame, up in the next
//     press TARGET / release TARGET
//     drag X1,Y1 X2,Y2 SECONDS  pointer down at X1,Y1, moved in a straight
//                               line, up at X2,Y2 when SECONDS have passed
//     timescale S               scaled time runs S times as fast (0 pauses)
//     place OBJECT MARKER       OBJECT takes MARKER's world position and
//                               rotation, its bodies (and what they hold)
//                               moved along and left at rest
//     quit                      the run ends at the end of this frame
// TARGET is X,Y in the reference pixels of the first root canvas (origin at
// the bottom-left, y up; screen pixels when there is no canvas), or the path
// of a UI element below a root canvas ("MainScreen/Start"; quote a path with
// spaces: "Main Screen/Start"), which is pressed at its centre. The input
// goes through engine::Input, the path the window and the joystick feed, and
// the UI's own hit test decides what a press hits: a covered or
// non-interactable button is not hit. OBJECT and MARKER of place are dump
// paths ("Car", "Lanes/Lava/Start"): the first object in the dump's order
// whose path is exactly that.
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace script {

enum class Kind { Steer, Key, Tap, Press, Release, Drag, TimeScale, Place, Quit };

struct Target {
    bool isPoint = false;
    engine::Vector2 point{0, 0};  // when isPoint
    std::string path;             // otherwise
};

struct Action {
    // Where it was written, for messages: "script line 3: \"2 tap A/B\"".
    std::string source;  // "script" or the file name
    int line = 0;
    std::string text;

    bool atFrame = false;
    double seconds = 0;  // when !atFrame
    long long frame = 0; // when atFrame

    Kind kind = Kind::Quit;
    float h = 0, v = 0;       // steer
    std::string key;          // key
    bool down = false;        // key
    Target target;            // tap, press, release
    engine::Vector2 from{0, 0}, to{0, 0};  // drag
    double duration = 0;      // drag, seconds
    float scale = 1;          // timescale
    std::string object, marker;  // place: dump paths

    // "script line 3: \"2 tap A/B\": " + what
    std::string Message(const std::string& what) const;
};

struct Parsed {
    std::vector<Action> actions;
    std::string error;  // empty when every line parsed
    bool ok() const { return error.empty(); }
};

// Limits on a timeline: a script is a list of inputs a person writes, so
// anything larger is a mistake (the wrong file), refused before it is read on.
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;
inline constexpr size_t kMaxLineBytes = 64 * 1024;

// Parses timeline text. `source` names it in messages ("script", a file).
// The first bad line stops parsing and is named in `error`, as is text past
// kMaxScriptBytes or a line past kMaxLineBytes. Input quoted in messages is
// shown escaped and cut (ShownInput).
Parsed Parse(const std::string& text, const std::string& source = "script");

// The --script argument: the text itself, or "@FILE" for a file's text (not
// a folder, at most kMaxScriptBytes).
Parsed Load(const std::string& argument);

// True when a clock of `clock` seconds has reached `at`, allowing for the
// rounding of summed frame times (a frame time is a float).
bool ClockReached(double clock, double at);

// Plays a timeline on a world: a system at the input-feed stage runs each
// action when its time comes, so the UI routes what it pressed in the same
// frame. An action that cannot be carried out (a target that
// does not exist) stops the run: the error is logged, the app is asked to
// quit at the end of the frame, and Failed() turns true.
class Runner {
public:
    Runner(engine::World& world, std::vector<Action> actions);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // Every action has run and no pointer motion is left.
    bool Finished() const { return next_ >= actions_.size() && motion_.kind == Motion::None; }

private:
    // A pointer movement spanning frames: the release of a tap, or a drag.
    struct Motion {
        enum Kind { None, TapRelease, Drag } kind = None;
        engine::Vector2 from{0, 0}, to{0, 0};
        double start = 0, duration = 0;  // drag, on the unscaled clock
    };
    void OnInput();
    bool Due(const Action& a) const;
    void Run(const Action& a);
    void AdvanceMotion();
    void EndMotion();
    // A target's screen point; false (and the run failed) when there is none.
    bool PointTarget(const Action& a, engine::Vector2& at);
    void Place(const Action& a);
    engine::Vector2 ToScreen(engine::Vector2 reference) const;
    void Fail(const Action& a, const std::string& what);

    engine::World& world_;
    std::vector<Action> actions_;
    std::vector<bool> done_;
    size_t next_ = 0;  // actions before this have all run
    Motion motion_;
    double clock_ = 0;  // unscaled seconds, summed as the world sums them
    int system_ = 0;
    std::string error_;
};

}  // namespace script
