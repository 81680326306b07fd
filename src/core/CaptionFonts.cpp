/*
 * Resolves a caption font in two steps: the language code picks a slot, and the slot picks a
 * member of the set. An empty or unknown code is no error and gets the normal font.
 */
#include "core/CaptionFonts.h"

#include "core/Constants.h"
#include "platform/ui/Font.h"

namespace mt {

CaptionFont CaptionFontFor(std::string_view lang) {
    if (lang == Constants::LANG_ZH_CN || lang == Constants::LANG_ZH_TW) return CaptionFont::Chinese;
    if (lang == Constants::LANG_JA) return CaptionFont::Japanese;
    if (lang == Constants::LANG_KO) return CaptionFont::Korean;
    return CaptionFont::Normal;
}

const std::shared_ptr<ui::Font>& CaptionFonts::For(std::string_view lang) const {
    switch (CaptionFontFor(lang)) {
        case CaptionFont::Chinese: return cnFont;
        case CaptionFont::Japanese: return jaFont;
        case CaptionFont::Korean: return koFont;
        case CaptionFont::Normal: break;
    }
    return normalFont;
}

CaptionFonts CaptionFonts::Defaults() {
    auto cjk = ui::Font::DefaultCJK();
    // The three slots share one font object, so a change made through one shows in the others.
    return {ui::Font::Default(), cjk, cjk, cjk};
}

}  // namespace mt
