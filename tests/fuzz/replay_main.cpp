// Runs every file of a directory through the fuzz target once: the corpus as a test.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Defined in the fuzz target linked into this program. Each call handles one whole input before it
// returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    int files = 0;
    std::error_code error;
    // With the error_code form, a directory that cannot be opened gives an empty loop instead of
    // an exception, and the check after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        // The parentheses around the first iterator keep this a variable definition rather than a
        // function declaration. The file is read as raw bytes.
        std::vector<uint8_t> data(
            (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(data.data(), data.size());
        ++files;
    }
    // An empty directory fails as well, so a missing corpus cannot pass as a run of zero inputs.
    if (error || files == 0) {
        std::fprintf(stderr, "%s: no corpus files in %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%d corpus files replayed\n", files);
    return 0;
}
