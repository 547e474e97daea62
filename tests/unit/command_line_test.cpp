/*
 * Checks the path from a raw command line to a run mode and a window handle. CommandTail passes
 * over the program name and the separators behind it, ChooseRunMode reads the mode from the rest
 * and may point at an argument there, and ParseDecimalHandle turns that argument into a number.
 * Tail and argument are pointers into the caller's own string, so the tests compare positions as
 * well as text, and the string has to outlive both. A step function passed to CommandTail decides
 * how many bytes make up one character.
 */
#include "frame/command_line.h"
#include "tests/support/char_steppers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Found by argument lookup; static, so no other test file can clash with it.
static std::ostream& operator<<(std::ostream& os, RunMode mode) {
    // There is no default label, so a compiler that checks enum switches can report a mode without
    // a name. A value outside the enumerators ends up at the numeric form below.
    switch (mode) {
    case RunMode::Settings: return os << "Settings";
    case RunMode::SettingsOwned: return os << "SettingsOwned";
    case RunMode::FullScreen: return os << "FullScreen";
    case RunMode::Preview: return os << "Preview";
    case RunMode::PasswordChange: return os << "PasswordChange";
    case RunMode::Invalid: return os << "Invalid";
    }
    return os << "RunMode(" << static_cast<int>(mode) << ")";
}

namespace {


// The tail must be a suffix of the line itself, not a copy or a pointer
// past its end.
void ExpectTail(const char* line, const char* tail, const std::string& expected) {
    // The ASSERT checks come first because the lines after them read through the pointer and
    // subtract it. A failed one leaves just this helper; the calling test goes on.
    ASSERT_NE(tail, nullptr);
    const std::size_t length = std::strlen(line);
    ASSERT_GE(tail, line);
    // The end itself is allowed: an empty tail points at the terminating null of the line.
    ASSERT_LE(tail, line + length);
    EXPECT_EQ(std::string(tail), expected);
    // For "Tolvenra.scr\t/s", 15 bytes long with the tail "/s", the offset must be 15 - 2 = 13.
    EXPECT_EQ(static_cast<std::size_t>(tail - line), length - expected.size());
}

TEST(CommandTail, ProgramNameAndSeparators) {
    struct Case {
        const char* what;
        const char* line;
        const char* tail;
        RunMode mode;  // what the tail then starts, outside the 9x family
    };
    // A quoted name ends at the next quote, so "/s" directly behind it is already the tail. An
    // unquoted name runs on to the first blank or control byte, so "Tolvenra.scr/s" is all name
    // and leaves an empty tail. Without a closing quote the name takes the rest of the line. A
    // line that starts with a separator has an empty name, and trailing separators behind the
    // first option stay in the tail.
    const std::vector<Case> cases = {
        {"quoted name with blanks, blank, /s", "\"C:\\Program Files\\Tolvenra.scr\" /s", "/s",
         RunMode::FullScreen},
        {"quoted name only", "\"C:\\Program Files\\Tolvenra.scr\"", "", RunMode::Settings},
        {"quoted name, trailing blanks", "\"C:\\Program Files\\Tolvenra.scr\"   ", "",
         RunMode::Settings},
        {"quoted name, trailing tabs", "\"C:\\Program Files\\Tolvenra.scr\"\t\t", "",
         RunMode::Settings},
        {"unquoted name only", "Tolvenra.scr", "", RunMode::Settings},
        {"unquoted name, trailing blanks", "Tolvenra.scr   ", "", RunMode::Settings},
        {"unquoted name, trailing tab", "Tolvenra.scr\t", "", RunMode::Settings},
        {"unquoted name, blank, /s", "C:\\WINDOWS\\Tolvenra.scr /s", "/s", RunMode::FullScreen},
        {"unquoted name, tab, /s", "Tolvenra.scr\t/s", "/s", RunMode::FullScreen},
        {"quoted name, tab, /s", "\"a b.scr\"\t/s", "/s", RunMode::FullScreen},
        {"unquoted name directly followed by /s", "Tolvenra.scr/s", "", RunMode::Settings},
        {"quoted name directly followed by /s", "\"C:\\a b\\Tolvenra.scr\"/s", "/s",
         RunMode::FullScreen},
        {"quoted name without closing quote", "\"C:\\a b\\Tolvenra.scr /s", "",
         RunMode::Settings},
        {"lone opening quote", "\"", "", RunMode::Settings},
        {"empty quoted name", "\"\" /s", "/s", RunMode::FullScreen},
        {"empty line", "", "", RunMode::Settings},
        {"no name, line starts with a blank", " /s", "/s", RunMode::FullScreen},
        {"no name, line starts with a control byte", "\x01/s", "/s", RunMode::FullScreen},
        {"control bytes count as separators", "\"t.scr\" \x01\x1F\t /c:5", "/c:5",
         RunMode::SettingsOwned},
        {"bytes above 0x7F are name bytes", "\xE9t\xE9\xFF.scr /s", "/s", RunMode::FullScreen},
        {"only leading separators are taken off", "t.scr  /p 123 \t", "/p 123 \t",
         RunMode::Preview},
        {"separators inside the tail stay", "t.scr /c \t/s", "/c \t/s", RunMode::SettingsOwned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* tail = CommandTail(c.line, ByteStep);
        ExpectTail(c.line, tail, c.tail);
        // Feeding the tail straight on checks the two functions together: an empty tail, whatever
        // the reason for it, must start Settings.
        EXPECT_EQ(ChooseRunMode(tail, false).mode, c.mode);
    }
}

TEST(CommandTail, StepsByCharacterNotByByte) {
    // The second byte of the double-byte character is 0x22: one step per
    // character reads past it to the real closing quote; one step per byte
    // would end the name inside the character.
    const char* line = "\"C:\\\x81\x22x.scr\" /s";
    {
        SCOPED_TRACE("double-byte code page");
        const char* tail = CommandTail(line, DoubleByteStep);
        ExpectTail(line, tail, "/s");
        EXPECT_EQ(ChooseRunMode(tail, false).mode, RunMode::FullScreen);
    }
    {
        SCOPED_TRACE("single-byte code page");
        const char* tail = CommandTail(line, ByteStep);
        // Here the 0x22 byte closes the name, so the tail starts at the 'x' behind it, and 'x'
        // selects no mode.
        ExpectTail(line, tail, "x.scr\" /s");
        EXPECT_EQ(ChooseRunMode(tail, false).mode, RunMode::Invalid);
    }
}

TEST(CommandTail, DoubleByteNamesEndAtTheirEnd) {
    struct Case {
        const char* what;
        const char* line;
        const char* tail;
    };
    // In the first two rows a lead byte stands right before the terminating null. A step of two
    // bytes there would carry the scan past the end of the string, which ExpectTail reports
    // through its upper bound. In the other rows each lead byte has its second byte, and the name
    // must end at the quote or the blank behind them.
    const std::vector<Case> cases = {
        {"quoted name ending in a lone lead byte", "\"C:\\\x81", ""},
        {"unquoted name ending in a lone lead byte", "C:\\\x81", ""},
        {"quoted double-byte name, blank, /p 7", "\"\x83\x67\x83\x8B.scr\" /p 7", "/p 7"},
        {"unquoted double-byte name, blank, /c", "\x83\x67\x83\x8B.scr /c", "/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTail(c.line, CommandTail(c.line, DoubleByteStep), c.tail);
    }
}

TEST(ChooseRunMode, FirstByteThatIsNotASeparatorDecides) {
    struct Case {
        const char* what;
        const char* tail;
        bool win9x;
        RunMode mode;
        const char* argument;  // null: none expected
        std::uint32_t handle;  // ParseDecimalHandle(argument), when there is one
    };
    const char* const none = nullptr;
    // Slashes, dashes and blanks in front are skipped in any mix, then one letter of either case
    // decides, so "/settings" runs full screen because of its 's'. What counts as an argument
    // depends on the letter. Behind 'c' it needs a colon at once, and blanks after the colon are
    // kept: "/c: 123" gives " 123", which parses to 0. Behind 'p', 'l' and, on the 9x family, 'a',
    // blanks are skipped and the rest is the argument, even when it is empty. Bytes from 0x80 up
    // match no letter.
    const std::vector<Case> cases = {
        {"empty", "", false, RunMode::Settings, none, 0},
        {"/", "/", false, RunMode::Settings, none, 0},
        {"-", "-", false, RunMode::Settings, none, 0},
        {"only separators", " -/ /- ", false, RunMode::Settings, none, 0},

        {"/s", "/s", false, RunMode::FullScreen, none, 0},
        {"-S", "-S", false, RunMode::FullScreen, none, 0},
        {"s", "s", false, RunMode::FullScreen, none, 0},
        {"-/ /s", "-/ /s", false, RunMode::FullScreen, none, 0},
        {"/screensaver", "/screensaver", false, RunMode::FullScreen, none, 0},
        {"/settings", "/settings", false, RunMode::FullScreen, none, 0},
        {"/s on the 9x family", "/s", true, RunMode::FullScreen, none, 0},
        {"nothing behind S is read", "/S /c:1", false, RunMode::FullScreen, none, 0},

        {"/c:123", "/c:123", false, RunMode::SettingsOwned, "123", 123},
        {"/C:123", "/C:123", false, RunMode::SettingsOwned, "123", 123},
        {"c:42 without a slash", "c:42", false, RunMode::SettingsOwned, "42", 42},
        {"/c", "/c", false, RunMode::SettingsOwned, none, 0},
        {"/config", "/config", false, RunMode::SettingsOwned, none, 0},
        {"/c:", "/c:", false, RunMode::SettingsOwned, "", 0},
        {"/c: 123", "/c: 123", false, RunMode::SettingsOwned, " 123", 0},
        {"/c 123", "/c 123", false, RunMode::SettingsOwned, none, 0},

        {"/p 123", "/p 123", false, RunMode::Preview, "123", 123},
        {"/p123", "/p123", false, RunMode::Preview, "123", 123},
        {"/l   123", "/l   123", false, RunMode::Preview, "123", 123},
        {"/P 77", "/P 77", false, RunMode::Preview, "77", 77},
        {"-L 5", "-L 5", false, RunMode::Preview, "5", 5},
        {"/p", "/p", false, RunMode::Preview, "", 0},
        {"/p:123", "/p:123", false, RunMode::Preview, ":123", 0},
        {"/p abc", "/p abc", false, RunMode::Preview, "abc", 0},
        {"/p 0", "/p 0", false, RunMode::Preview, "0", 0},
        {"/p<TAB>123: only blanks are skipped", "/p\t123", false, RunMode::Preview, "\t123", 0},

        {"/a 123 on the 9x family", "/a 123", true, RunMode::PasswordChange, "123", 123},
        {"/A on the 9x family", "/A", true, RunMode::PasswordChange, "", 0},
        {"/a 123 outside the 9x family", "/a 123", false, RunMode::Invalid, none, 0},
        {"/A outside the 9x family", "/A", false, RunMode::Invalid, none, 0},

        {"/x", "/x", false, RunMode::Invalid, none, 0},
        {"/?", "/?", false, RunMode::Invalid, none, 0},
        {"/1", "/1", false, RunMode::Invalid, none, 0},
        {"'/' and a tab", "/\t", false, RunMode::Invalid, none, 0},
        {"a tab is no separator here", "\t/s", false, RunMode::Invalid, none, 0},
        {"first byte 0xE0", "\xE0\x40", false, RunMode::Invalid, none, 0},
        {"0xE0 behind a slash", "/\xE0", true, RunMode::Invalid, none, 0},
        {"first byte 0x80", "\x80", false, RunMode::Invalid, none, 0},
        {"first byte 0xFF", "-\xFF", false, RunMode::Invalid, none, 0},
        {"first byte 0xD3 ('S' | 0x80)", "\xD3", false, RunMode::Invalid, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModeChoice choice = ChooseRunMode(c.tail, c.win9x);
        EXPECT_EQ(choice.mode, c.mode);
        // Null and empty mean different things: "/c" has no argument, while "/c:" has one with no
        // text in it.
        if (c.argument == nullptr) {
            EXPECT_EQ(choice.argument, nullptr);
            continue;
        }
        // A failure here ends the whole test, so the rows behind it do not run; the calls below
        // need a pointer they can read.
        ASSERT_NE(choice.argument, nullptr);
        // The argument has to be a suffix of the tail, just as the tail is a suffix of the line.
        ExpectTail(c.tail, choice.argument, c.argument);
        EXPECT_EQ(ParseDecimalHandle(choice.argument), c.handle);
    }
}

TEST(ParseDecimalHandle, DigitsOnlyModulo2To32) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // Reading stops at the first byte that is not a digit, and neither blanks nor a sign are
    // skipped in front, so " 5" and "-5" give 0. Too many digits wrap round instead of failing:
    // 4294967297 - 4294967296 = 1. A result of 0 can thus mean an empty text, a text without
    // leading digits, a real zero or a multiple of 2^32, and a caller cannot tell these apart.
    const std::vector<Case> cases = {
        {"", 0},
        {"0", 0},
        {"123", 123},
        {"00123", 123},
        {"12ab", 12},
        {"123 456", 123},
        {"7\xE0", 7},
        {" 5", 0},
        {"-5", 0},
        {"+5", 0},
        {"0x10", 0},
        {"abc", 0},
        {"\x82\x54", 0},  // a full-width digit is no digit
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999999999999", 1661992959u},  // (10^20 - 1) mod 2^32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimalHandle(c.text), c.value);
    }
}

}  // namespace
