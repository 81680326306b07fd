#pragma once
#include <memory>
#include <string_view>

namespace mt::ui {
class Font;
}

namespace mt {

// The four fonts of a screen with many captions, and which one a language shows in: Chinese,
// Japanese and Korean captions need a face with their glyphs up front.
enum class CaptionFont { Normal, Chinese, Japanese, Korean };

CaptionFont CaptionFontFor(std::string_view lang);

struct CaptionFonts {
    std::shared_ptr<ui::Font> normalFont;
    std::shared_ptr<ui::Font> cnFont;
    std::shared_ptr<ui::Font> jaFont;
    std::shared_ptr<ui::Font> koFont;

    // cnFont for "zh-cn" and "zh-tw", jaFont for "ja", koFont for "ko", normalFont otherwise.
    const std::shared_ptr<ui::Font>& For(std::string_view lang) const;

    // Noto Sans for the Latin and Cyrillic languages, WenQuanYi Micro Hei for Chinese, Japanese
    // and Korean (each with the other behind it for stray characters).
    static CaptionFonts Defaults();
};

}  // namespace mt
