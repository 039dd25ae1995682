#pragma once
// Runs the trundle executable through the shell, as a person or CI would,
// in a fresh temporary folder with its own data folder.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct TrundleResult {
    int code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// A scratch folder removed when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        path_ = std::filesystem::temp_directory_path() / ("trundle-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& f) const { return (path_ / f).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Single quotes for the shell; a quote inside becomes '\''.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `command` (a shell command line) in `dir`; "trundle" at its start
// stands for the built executable with a data folder inside `dir`.
inline TrundleResult RunShell(const std::string& command, const ScratchDir& dir) {
    std::string cmd = command;
    if (cmd.rfind("trundle ", 0) == 0)
        cmd = ShellQuote(TRUNDLE_EXE) + " --data-dir " + ShellQuote(dir / "data") + cmd.substr(7);
    std::string errFile = dir / ".stderr";
    std::string full = "cd " + ShellQuote(dir.path().string()) + " && { " + cmd + " ; } 2>" + ShellQuote(errFile);
    TrundleResult r;
    FILE* p = popen(full.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(errFile);
    return r;
}

// Runs the executable with arguments (already quoted for the shell).
inline TrundleResult RunTrundle(const std::string& args, const ScratchDir& dir) {
    return RunShell("trundle " + args, dir);
}

}  // namespace testing_support
