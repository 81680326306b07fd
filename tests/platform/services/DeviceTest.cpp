/*
 * Checks the desktop device service through plain calls: locale strings turned into languages,
 * addresses accepted or refused for opening, and the language override read from the environment.
 * The first two tests are tables without shared state; the last changes a process-wide variable
 * and removes it again.
 */
#include "platform/services/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mt {
namespace {

TEST(DeviceTest, LocalesMapToLanguages) {
    using L = SystemLanguage;
    // A script tag outranks the region: zh-Hant-CN is Traditional and zh-Hans-TW is Simplified,
    // while a bare zh stays the neutral Chinese.
    struct Case {
        const char* locale;
        L language;
    } cases[] = {
        {"de", L::German},           {"de_DE.UTF-8", L::German},      {"fi_FI", L::Finnish},
        {"pt-BR", L::Portuguese},    {"en_US.UTF-8@euro", L::English}, {"zh-TW", L::ChineseTraditional},
        {"zh_HK", L::ChineseTraditional}, {"zh-Hant", L::ChineseTraditional}, {"zh-Hant-CN", L::ChineseTraditional},
        {"zh_CN", L::ChineseSimplified}, {"zh-Hans-TW", L::ChineseSimplified}, {"zh", L::Chinese},
        {"ZH-tw", L::ChineseTraditional}, {"nb_NO", L::Norwegian},   {"ko-KR", L::Korean},
        {"ja_JP", L::Japanese},      {"C", L::Unknown},               {"", L::Unknown},
        {"xx-YY", L::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceTest, OnlyWebPagesAndStorePagesOpenOnTheDesktop) {
    EXPECT_EQ(DesktopUrlFor("https://example.com/privacy"), "https://example.com/privacy");
    EXPECT_EQ(DesktopUrlFor("HTTP://example.com"), "HTTP://example.com");
    EXPECT_EQ(DesktopUrlFor("market://details?id=com.zel.borrin"),
              "https://play.google.com/store/apps/details?id=com.zel.borrin");
    // Refused input gives nullopt, never a repaired address: a space, a line break or an empty id
    // is enough.
    for (const char* refused : {"file:///etc/passwd", "market://details?id=a;rm -rf", "market://search?q=x",
                                "javascript:alert(1)", "https://exa mple.com", "market://details?id=", "",
                                "https://example.com/\n--help"})
        EXPECT_EQ(DesktopUrlFor(refused), std::nullopt) << refused;
}

TEST(DeviceTest, EnvironmentOverridesTheDesktopLanguage) {
    ::setenv(DesktopDevice::kLanguageVariable, "zh_TW.UTF-8", 1);
    EXPECT_EQ(DesktopDevice().systemLanguage(), SystemLanguage::ChineseTraditional);
    ::setenv(DesktopDevice::kLanguageVariable, "fi", 1);
    // A new object is built after each setenv, so the check does not depend on whether an instance
    // keeps the language it first read.
    EXPECT_EQ(DesktopDevice().systemLanguage(), SystemLanguage::Finnish);
    ::unsetenv(DesktopDevice::kLanguageVariable);
}

}  // namespace
}  // namespace mt
