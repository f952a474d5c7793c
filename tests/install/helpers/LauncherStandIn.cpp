// A stand-in for pkexec and the desktop's authentication agent, for tests
// only: installed set-user-ID root by a root test into a folder of its
// own, it "authenticates" as the file "answer" beside it says ("yes",
// "dismiss" ends as a dismissed dialog does, anything else as a refusal),
// counts each question in "asked", and then runs only the program's own
// helper, as root with a clean environment, as pkexec does.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <grp.h>
#include <unistd.h>

namespace {

constexpr int kDismissed = 126;
constexpr int kNotAuthorized = 127;

std::string OwnFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string folder(path, std::size_t(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = OwnFolder();
    if (folder.empty() || argc < 2 || std::strcmp(argv[1], QUILLON_HELPER_PROGRAM) != 0)
        return kNotAuthorized;
    std::ofstream(folder + "asked", std::ios::app) << "asked\n";
    std::string answer;
    std::ifstream(folder + "answer") >> answer;
    if (answer == "dismiss")
        return kDismissed;
    if (answer != "yes")
        return kNotAuthorized;
    if (setgroups(0, nullptr) != 0 || setresgid(0, 0, 0) != 0 || setresuid(0, 0, 0) != 0)
        return kNotAuthorized;
    // The sanitizers' settings of the test build pass; nothing else does.
    std::string kept[3];
    const char* names[3] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};
    for (int i = 0; i < 3; ++i)
        kept[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    clearenv();
    setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    for (int i = 0; i < 3; ++i) {
        if (!kept[i].empty())
            setenv(names[i], kept[i].c_str(), 1);
    }
    execv(argv[1], argv + 1);
    return kNotAuthorized;
}
