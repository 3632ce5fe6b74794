#pragma once
// The configuration compiled into the program: identity, the one main window and the
// origin of the application's own pages. Nothing here is read at run time.
#include <string_view>

namespace brevolan::config {

inline constexpr std::string_view kProductName = "Brevolan";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kIdentifier = "de.tessavor.brevolan";
inline constexpr std::string_view kAuthors = "Tessavor";
inline constexpr std::string_view kDescription = "Brevolan – Digitales Lagebild für Ausbildung, Übung und Einsatzvorbereitung.";
inline constexpr std::string_view kPackageName = "brevolan";

// The scheme under which the embedded files are served and the origin of the own pages.
inline constexpr std::string_view kScheme = "brevolan";
inline constexpr std::string_view kOrigin = "brevolan://localhost";
inline constexpr std::string_view kStartPath = "index.html";

struct WindowConfig {
    std::string_view label;
    std::string_view title;
    int width;
    int height;
    int min_width;
    int min_height;
    bool maximized;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = kProductName,
    .width = 1440,
    .height = 900,
    .min_width = 1100,
    .min_height = 700,
    .maximized = true,
};

// Longest time a close waits for the page to finish a pending save.
inline constexpr int kCloseGraceMs = 3000;

}  // namespace brevolan::config
