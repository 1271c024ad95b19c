// libFuzzer target: the settings store opens any file without crashing. A file it cannot read is
// set aside (renamed), never lost; a value written after opening reads back after reopening.
// The store's warning about each bad file is dropped: at thousands of files a second it would
// be all the fuzzer's log holds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qe/Log.h"
#include "qe/Settings.h"

namespace {

std::string folder()
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/quintavo-fuzz-settings-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        dir = pattern;
    }
    return dir;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void dropLine(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qe::setLogSink(dropLine);
    const std::string dir = folder();
    const std::string path = dir + "/settings.txt";
    const std::string aside = path + ".corrupt-1";
    std::remove(aside.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);

    qe::Settings& settings = qe::Settings::getInstance();
    settings.open(dir);
    // A file that did not parse went aside whole.
    if (exists(aside) && exists(path)) {
        std::abort();
    }
    (void)settings.getIntegerForKey("HIGH_SCORE_KEY", 0);
    (void)settings.getBoolForKey("TUTORIAL_KEY", false);
    const int value = static_cast<int>(size * 7919u % 100000u);
    settings.setIntegerForKey("FUZZ_KEY", value);
    settings.flush();
    settings.open(dir);
    if (settings.getIntegerForKey("FUZZ_KEY", -1) != value) {
        std::abort();
    }
    std::remove(aside.c_str());
    std::remove(path.c_str());
    return 0;
}
