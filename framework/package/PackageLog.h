// The package code's log lines go through the framework log, so they reach the file sink as well.
#pragma once

#include <string>

#if __has_include("framework/log/Log.h")
#include "framework/log/Log.h"
#define VORLIN_PACKAGE_HAS_LOG 1
#else
#include "engine/core/Debug.h"
#endif

namespace Vorlin::Package::detail {

#ifdef VORLIN_PACKAGE_HAS_LOG
inline void LogInfo(const std::string& text) {
    Vorlin::Log::Info(text);
}
inline void LogWarn(const std::string& text) {
    Vorlin::Log::Warn(text);
}
inline void LogError(const std::string& text) {
    Vorlin::Log::Error(text);
}
#else
inline void LogInfo(const std::string& text) {
    engine::Debug::Log(text);
}
inline void LogWarn(const std::string& text) {
    engine::Debug::LogWarning(text);
}
inline void LogError(const std::string& text) {
    engine::Debug::LogError(text);
}
#endif

}  // namespace Vorlin::Package::detail
