#include "cli/GraphPng.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kov::cli {

namespace {

// The module beside the running program.
std::filesystem::path ModulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path() : self.parent_path()) / kGraphPngModule;
}

GraphPngEntry* LoadEntry(std::string& error) {
    static GraphPngEntry* entry = nullptr;
    static std::string failure;
    if (entry != nullptr) return entry;
    if (failure.empty()) {
        const std::filesystem::path module = ModulePath();
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            failure = "그림 모듈을 읽을 수 없습니다: " + (why ? std::string(why) : module.string());
        } else {
            entry = reinterpret_cast<GraphPngEntry*>(dlsym(handle, kGraphPngEntry));
            if (entry == nullptr) failure = "그림 모듈이 올바르지 않습니다: " + module.string();
        }
    }
    error = failure;
    return entry;
}

}  // namespace

bool EncodeGraphPng(const GraphPicture& picture, std::string& png, std::string& error) {
    GraphPngEntry* entry = LoadEntry(error);
    return entry != nullptr && entry(&picture, &png, &error) == 0;
}

}  // namespace kov::cli
