// Writes its arguments, each ended by a NUL, to the file that
// QUILLON_RECORD_ARGV names: what a started program was really given. The
// file appears complete or not at all.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* target = std::getenv("QUILLON_RECORD_ARGV");
    if (!target)
        return 2;
    const std::string partial = std::string(target) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, out);
    if (std::fclose(out) != 0)
        return 1;
    return std::rename(partial.c_str(), target) == 0 ? 0 : 1;
}
