#include "cli/GraphPng.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kov::cli {

namespace {

// Where the module is for the running program: beside it in the build tree, or in the
// installed layout at KOVARIN_MODULE_FROM_BIN (relative to bin/, so any prefix works).
std::filesystem::path ModulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::path() : self.parent_path();
    const std::filesystem::path beside = dir / kGraphPngModule;
    if (std::filesystem::exists(beside, ec)) return beside;
    const std::filesystem::path installed = dir / KOVARIN_MODULE_FROM_BIN / kGraphPngModule;
    // When neither is there, the error names the installed place, where it belongs.
    return installed.lexically_normal();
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
