#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mt {

// The language the device is set to, as the platforms report it.
enum class SystemLanguage {
    Unknown,
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan,
    Chinese, ChineseSimplified, ChineseTraditional,
    Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hindi,
    Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian,
    Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai,
    Turkish, Ukrainian, Vietnamese,
};

// A locale as written by the system or a user: "de", "zh-TW", "zh_Hant", "pt_BR.UTF-8",
// "sr@latin". Chinese tells Simplified from Traditional by script, or else by region
// (TW, HK, MO: Traditional; CN, SG: Simplified); without either it is plain Chinese.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// What the game asks of the device it runs on.
class IDevice {
public:
    virtual ~IDevice() = default;
    virtual SystemLanguage systemLanguage() const = 0;
    // Hands an address to the system (browser, store app). False when it was refused.
    virtual bool OpenURI(const std::string& uri) = 0;
    // Ends the application after the current frame.
    virtual void Quit() = 0;
};

// Desktop: the language comes from $MOSSYTRAIL_LANGUAGE when set (a locale as above, for tests
// and players who want another language than their desktop's), else from SDL's preferred
// locales. Addresses open in the desktop's browser.
class DesktopDevice : public IDevice {
public:
    static constexpr const char* kLanguageVariable = "MOSSYTRAIL_LANGUAGE";
    SystemLanguage systemLanguage() const override;
    bool OpenURI(const std::string& uri) override;
    void Quit() override;
};

// The desktop form of an address: http and https pass unchanged, an Android store address
// "market://details?id=<package>" becomes the store's web page. Anything else (files, other
// schemes, odd package names) has no desktop form, so outside text never reaches another opener.
// The one local exception is "file://" naming an existing folder inside the persistent data path.
std::optional<std::string> DesktopUrlFor(std::string_view uri);

// The engine's device service (set by the app or a test); a DesktopDevice on first use.
IDevice& DeviceService();

}  // namespace mt
