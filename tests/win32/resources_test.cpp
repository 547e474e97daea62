// The resources as they stand in the built Tolvenra.scr, read back with the
// system's own resource functions.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// The language id is the sublanguage shifted left by 10 plus the primary language: 0x400 + 0x11 =
// 0x411. The resource keys compared further down end in these same digits.
static_assert(kJapanese == 0x0411 && kEnglish == 0x0409, "");

// Opens the built saver once for the suite and shares the module handle between the tests, which
// read its resources but change nothing in it.
class Resources : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* path = std::getenv("TOLVENRA_SCR");
        ASSERT_NE(path, nullptr) << "TOLVENRA_SCR names the built saver";
        // Loading as a data file maps the saver without running its entry point, which is enough
        // for the resource functions.
        module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << path;
    }
    static void TearDownTestSuite() { FreeLibrary(module); }

    // Returns a copy of the resource's bytes, or an empty vector if it is not found.
    // FindResourceExA takes the type before the name, the reverse of FindResourceA.
    static std::vector<BYTE> Load(LPCSTR type, LPCSTR name, WORD language = kJapanese) {
        const HRSRC found = FindResourceExA(module, type, name, language);
        if (found == nullptr) return {};
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        return std::vector<BYTE>(data, data + SizeofResource(module, found));
    }

    static HMODULE module;
};
HMODULE Resources::module = nullptr;

// Reads a dialog template field by field.
class Reader {
public:
    // Keeps a reference and no copy, so the vector must outlive the reader.
    explicit Reader(const std::vector<BYTE>& data) : data_(data) {}
    template <class T> T Get() {
        T value;
        EXPECT_LE(at_ + sizeof(T), data_.size());
        // Copied with memcpy because a field may lie at an address not aligned for T.
        std::memcpy(&value, data_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::u16string String() {
        std::u16string s;
        // The terminating zero is consumed but not added, which leaves the position on the field
        // after the string.
        for (char16_t c; (c = Get<char16_t>()) != 0;) s += c;
        return s;
    }
    // A name or an ordinal (0xFFFF followed by the number), as "#n".
    std::u16string NameOrOrdinal() {
        // Peek does not advance, so an ordinary string still has its first character for String to
        // read. The words FFFF 0080 give "#128"; a lone zero word gives an empty string, meaning
        // no name.
        if (Peek() == 0xFFFF) {
            Get<WORD>();
            const std::string n = "#" + std::to_string(Get<WORD>());
            return std::u16string(n.begin(), n.end());
        }
        return String();
    }
    // Rounds up to a multiple of four counted from the template's start: 50 becomes 52, and 52
    // stays.
    void AlignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }
    std::size_t at() const { return at_; }

private:
    WORD Peek() const {
        WORD w;
        std::memcpy(&w, data_.data() + at_, sizeof w);
        return w;
    }
    const std::vector<BYTE>& data_;
    std::size_t at_ = 0;
};

// What the two dialogs share, control by control: id, class, style, order.
struct Control {
    // An int holds 0xFFFF as a positive number, so it compares equal to the WORD read from the
    // template.
    int id;
    const char16_t* windowClass;
    DWORD style;
};
// UDS_AUTOBUDDY pairs an up-down control with the window before it in z-order, so each spin entry
// must directly follow its edit field in the table below.
constexpr DWORD kUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kLabel = SS_CENTER | SS_CENTERIMAGE;
// One group box, three runs of label, edit and spin, then three buttons make 13. Classes #128,
// #129 and #130 are the predefined button, edit and static classes. The order matters, since the
// test compares by position.
constexpr Control kControls[13] = {
    {0xFFFF, u"#128", BS_GROUPBOX},
    {0xFFFF, u"#130", kLabel},
    {IDC_EDIT_RED, u"#129", kEdit},
    {IDC_SPIN_RED, u"msctls_updown32", kUpDown},
    {0xFFFF, u"#130", kLabel},
    {IDC_EDIT_GREEN, u"#129", kEdit},
    {IDC_SPIN_GREEN, u"msctls_updown32", kUpDown},
    {0xFFFF, u"#130", kLabel},
    {IDC_EDIT_BLUE, u"#129", kEdit},
    {IDC_SPIN_BLUE, u"msctls_updown32", kUpDown},
    {IDOK, u"#128", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, u"#128", BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_HOMEPAGE, u"#128", BS_PUSHBUTTON | WS_TABSTOP},
};

// What each language has of its own: the words, the font and the layout.
struct Placed {
    // Entries run parallel to kControls: the same index describes the same control there.
    const char16_t* text;
    short x, y, cx, cy;
};
struct DialogLanguage {
    const char* name;
    WORD language;
    short cx, cy;
    const char16_t* caption;
    WORD pointSize;
    const char16_t* face;
    Placed controls[13];
};
// Sizes and positions are in dialog units, which depend on the dialog's font, so the two layouts
// cannot be compared as pixels.
const DialogLanguage kDialogs[] = {
    {"Japanese", kJapanese, 147, 139, u"設定", 9, u"ＭＳ Ｐゴシック",
     {{u"もっとも出現して欲しい色が作れます", 7, 7, 127, 71},
      {u"赤", 39, 21, 10, 15},
      {u"", 52, 19, 38, 14},
      {u"Spin1", 99, 19, 10, 14},
      {u"緑", 38, 37, 12, 12},
      {u"", 52, 38, 38, 14},
      {u"Spin2", 97, 37, 10, 14},
      {u"青", 38, 56, 11, 13},
      {u"", 52, 55, 38, 14},
      {u"Spin3", 97, 55, 10, 14},
      {u"OK", 19, 86, 50, 14},
      {u"ｷｬﾝｾﾙ", 82, 86, 50, 14},
      {u"作者ホームページへ", 38, 118, 77, 14}}},
    {"English", kEnglish, 167, 139, u"Settings", 8, u"MS Shell Dlg",
     {{u"Make the colour you most want to see", 7, 7, 153, 71},
      {u"Red", 51, 19, 24, 14},
      {u"", 78, 19, 38, 14},
      {u"Spin1", 116, 19, 10, 14},
      {u"Green", 51, 38, 24, 14},
      {u"", 78, 38, 38, 14},
      {u"Spin2", 116, 37, 10, 14},
      {u"Blue", 51, 55, 24, 14},
      {u"", 78, 55, 38, 14},
      {u"Spin3", 116, 55, 10, 14},
      {u"OK", 26, 86, 50, 14},
      {u"Cancel", 91, 86, 50, 14},
      {u"Author's home page", 39, 118, 89, 14}}},
};

// Walks the template from front to back. Each read moves the reader on, so the calls must follow
// the layout of the template exactly; one missing read would shift the fields after it.
TEST_F(Resources, SettingsDialogTemplateInBothLanguages) {
    for (const DialogLanguage& d : kDialogs) {
        SCOPED_TRACE(d.name);
        const std::vector<BYTE> dialog = Load(RT_DIALOG, MAKEINTRESOURCEA(IDD_SETTINGS), d.language);
        ASSERT_FALSE(dialog.empty()) << "no dialog 2003 in this language";
        Reader r(dialog);
        // Classic template: no DLGTEMPLATEEX signature in front.
        const DWORD style = r.Get<DWORD>();
        EXPECT_EQ(style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                            DS_SETFONT));
        EXPECT_EQ(r.Get<DWORD>(), 0u) << "extended style";
        const WORD count = r.Get<WORD>();
        EXPECT_EQ(count, 13);
        // A braced list is evaluated from left to right, which guarantees the order x, y, width,
        // height. Arguments of an ordinary function call would have no such order.
        const short header[4] = {r.Get<short>(), r.Get<short>(), r.Get<short>(), r.Get<short>()};
        EXPECT_EQ(header[0], 0);
        EXPECT_EQ(header[1], 0);
        EXPECT_EQ(header[2], d.cx);
        EXPECT_EQ(header[3], d.cy);
        EXPECT_EQ(r.NameOrOrdinal(), u"") << "menu";
        EXPECT_EQ(r.NameOrOrdinal(), u"") << "window class";
        EXPECT_EQ(r.String(), d.caption);
        // Point size and face name are in the template because DS_SETFONT is set; without that
        // style the controls would follow the caption directly.
        EXPECT_EQ(r.Get<WORD>(), d.pointSize) << "point size";
        EXPECT_EQ(r.String(), d.face);

        // Bounding by count as well keeps the loop from reading controls that a shorter template
        // does not have.
        for (int i = 0; i < 13 && i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "control " << i + 1);
            const Control& c = kControls[i];
            const Placed& p = d.controls[i];
            // Each control record starts on a four-byte boundary, while the strings before it can
            // end two bytes short of one.
            r.AlignToDword();
            EXPECT_EQ(r.Get<DWORD>(), WS_CHILD | WS_VISIBLE | c.style) << "style, no WS_GROUP";
            EXPECT_EQ(r.Get<DWORD>(), 0u) << "extended style";
            EXPECT_EQ(r.Get<short>(), p.x);
            EXPECT_EQ(r.Get<short>(), p.y);
            EXPECT_EQ(r.Get<short>(), p.cx);
            EXPECT_EQ(r.Get<short>(), p.cy);
            EXPECT_EQ(r.Get<WORD>(), c.id) << "-1 is stored as 0xFFFF";
            EXPECT_EQ(r.NameOrOrdinal(), c.windowClass);
            EXPECT_EQ(r.NameOrOrdinal(), p.text);
            // Zero means that no creation data follows, so the next record begins at the next
            // boundary.
            EXPECT_EQ(r.Get<WORD>(), 0) << "creation data";
        }
        EXPECT_EQ(r.at(), dialog.size()) << "nothing after the last control";
    }
}

#pragma pack(push, 2)
// The fields take 4 + 4 + 4 + 2 = 14 bytes. Without packing to 2 the compiler would pad the struct
// to 16, and the size check on the group would fail.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The last parameter carries the address of the caller's int; returning TRUE keeps the enumeration
// going.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(Resources, OneIconOf32x32In16Colours) {
    const std::vector<BYTE> group = Load(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_BURST));
    // A 6-byte header and one 14-byte entry make 20 bytes, so a second image would already fail
    // here.
    ASSERT_EQ(group.size(), 6u + sizeof(GroupIconEntry));
    WORD head[3];
    std::memcpy(head, group.data(), sizeof head);
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 1) << "an icon, not a cursor";
    EXPECT_EQ(head[2], 1) << "one image";
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6, sizeof entry);
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.colours, 16);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bitCount, 4);
    EXPECT_EQ(entry.bytes, 744u);
    // This id names the RT_ICON resource that holds the pixels, loaded just below.
    EXPECT_EQ(entry.id, 1);

    const std::vector<BYTE> image = Load(RT_ICON, MAKEINTRESOURCEA(1));
    // The sum is 40 for the header, 16 * 4 = 64 for the palette, 32 * 32 / 2 = 512 for the pixels
    // and 32 * 4 = 128 for the mask: 744.
    ASSERT_EQ(image.size(), 744u) << "header, 16-colour palette, pixels and mask";
    BITMAPINFOHEADER bitmap;
    std::memcpy(&bitmap, image.data(), sizeof bitmap);
    EXPECT_EQ(bitmap.biWidth, 32);
    // An icon's bitmap header counts the colour image and the mask together, 32 + 32 rows.
    EXPECT_EQ(bitmap.biHeight, 64) << "image and mask";
    EXPECT_EQ(bitmap.biBitCount, 4);
    EXPECT_EQ(bitmap.biPlanes, 1);

    int groups = 0;
    EnumResourceNamesA(module, RT_GROUP_ICON, CountName, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, 1) << "the file's only icon";
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(100), RT_GROUP_ICON), nullptr)
        << "the window class names icon 100, which is not there";
}

// One node of the version record: key, value, children.
struct VersionNode {
    // In a node, type 1 marks a text value and 0 a binary one; ParseVersion uses this to work out
    // the value's size.
    std::u16string key;
    std::vector<BYTE> value;
    WORD type = 0;
    std::vector<VersionNode> children;
};

// Reads the node at offset at and, by recursion, its children. Offsets count from base, the start
// of the whole record, because the padding is measured from there. The node's length covers its
// header, key, value and children.
VersionNode ParseVersion(const BYTE* base, std::size_t at, std::size_t end) {
    VersionNode node;
    auto word = [&](std::size_t p) { WORD w; std::memcpy(&w, base + p, 2); return w; };
    const std::size_t length = word(at), valueLength = word(at + 2);
    node.type = word(at + 4);
    std::size_t p = at + 6;
    for (char16_t c; (c = static_cast<char16_t>(word(p))) != 0; p += 2) node.key += c;
    // Skips the key's terminator and rounds up to four. For the root, the 15 characters of
    // VS_VERSION_INFO end at 6 + 30 = 36, so the value starts at 40.
    p = (p + 2 + 3) & ~std::size_t{3};
    // Text lengths are counted in 16-bit characters and binary lengths in bytes: a text length of
    // 11 means 22 bytes.
    const std::size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    node.value.assign(base + p, base + p + valueBytes);
    p = (p + valueBytes + 3) & ~std::size_t{3};
    const std::size_t stop = std::min(at + length, end);
    // A child needs at least its 6-byte header. A zero length also ends the loop, since p would
    // not move past such a node.
    while (p + 6 <= stop && word(p) != 0) {
        node.children.push_back(ParseVersion(base, p, stop));
        // A child's length leaves out the padding after it, so the next sibling is found by
        // rounding up again.
        p = (p + word(p) + 3) & ~std::size_t{3};
    }
    return node;
}

// Joins byte pairs, low byte first, into characters and stops at the first zero or at the end of
// the value; a single leftover byte is ignored.
std::u16string Text(const VersionNode& n) {
    std::u16string s;
    for (std::size_t i = 0; i + 1 < n.value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(n.value[i] | n.value[i + 1] << 8);
        if (c == 0) break;
        s += c;
    }
    return s;
}

TEST_F(Resources, VersionRecord) {
    const std::vector<BYTE> data = Load(RT_VERSION, MAKEINTRESOURCEA(1));
    ASSERT_FALSE(data.empty()) << "no Japanese version record 1";
    const VersionNode root = ParseVersion(data.data(), 0, data.size());
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // Fatal, because the copy below reads a full VS_FIXEDFILEINFO from this value.
    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS | fixed.dwFileDateLS, 0u);

    // Fatal like the later count checks, since the code after them indexes the children directly.
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, u"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    const VersionNode& table = strings.children[0];
    // The key is the language 0411 followed by the code page 04b0, which is 1200, Unicode. The
    // Translation value at the end of the test must name the same pair.
    EXPECT_EQ(table.key, u"041104b0");

    struct Entry { const char16_t* key; const char16_t* text; };
    // A null text means that the loop checks the key alone; the content of those four entries is
    // checked after the loop, at indexes 0, 5, 7 and 9.
    const Entry fixedTexts[12] = {
        {u"Comments", nullptr},         {u"CompanyName", u" "},
        {u"FileDescription", u"Tolvenra"}, {u"FileVersion", u"1, 0, 0, 1"},
        {u"InternalName", u"Tolvenra"}, {u"LegalCopyright", nullptr},
        {u"LegalTrademarks", u""},      {u"OriginalFilename", nullptr},
        {u"PrivateBuild", u""},         {u"ProductName", nullptr},
        {u"ProductVersion", u"1, 0, 0, 1"}, {u"SpecialBuild", u""},
    };
    ASSERT_EQ(table.children.size(), 12u) << "the twelve entries, in order of their keys";
    // The range covers hiragana, katakana and the common ideographs, and one such character is
    // enough. Half-width katakana lie above it and do not count.
    auto isJapanese = [](const std::u16string& s) {
        for (char16_t c : s)
            if (c >= 0x3040 && c <= 0x9FFF) return true;
        return false;
    };
    for (int i = 0; i < 12; ++i) {
        const VersionNode& e = table.children[i];
        SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
        EXPECT_EQ(e.key, fixedTexts[i].key);
        if (fixedTexts[i].text != nullptr) {
            EXPECT_EQ(Text(e), fixedTexts[i].text);
        }
    }
    EXPECT_TRUE(isJapanese(Text(table.children[0]))) << "the comment is Japanese";
    const std::u16string legal = Text(table.children[5]);
    EXPECT_NE(legal.find(u"2000"), std::u16string::npos);
    EXPECT_NE(legal.find(u"Brintolle"), std::u16string::npos);
    EXPECT_EQ(Text(table.children[7]), u"Tolvenra.scr");
    EXPECT_TRUE(isJapanese(Text(table.children[9]))) << "the display name is Japanese";

    const VersionNode& vars = root.children[1];
    EXPECT_EQ(vars.key, u"VarFileInfo");
    ASSERT_EQ(vars.children.size(), 1u);
    EXPECT_EQ(vars.children[0].key, u"Translation");
    // The language and code page are stored as two words, low byte first: 0x0411, then 0x04B0.
    EXPECT_EQ(vars.children[0].value, (std::vector<BYTE>{0x11, 0x04, 0xB0, 0x04}));
}

// A resource's type, name and language, ordinals as "#n".
std::string KeyOf(LPCSTR type, LPCSTR name, WORD language) {
    // An ordinal is a small number carried in the pointer itself, so it must be told apart before
    // the pointer is read as a string.
    auto part = [](LPCSTR p) {
        return IS_INTRESOURCE(p) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(p))
                                 : std::string(p);
    };
    char lang[8];
    // Must give the same form as the keys built in ReadResFile, or the comparison of the two maps
    // would find no match.
    std::snprintf(lang, sizeof lang, "%04x", language);
    return part(type) + "/" + part(name) + "/" + lang;
}

// The resources of a compiled .res file, by key, with their bytes.
std::map<std::string, std::vector<BYTE>> ReadResFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    std::map<std::string, std::vector<BYTE>> found;
    auto word = [&](std::size_t p) { WORD w = 0; std::memcpy(&w, file.data() + p, 2); return w; };
    auto dword = [&](std::size_t p) { DWORD d = 0; std::memcpy(&d, file.data() + p, 4); return d; };
    // Type and name are an ordinal (0xFFFF, number) or a string; both are
    // ASCII in this file.
    auto nameAt = [&](std::size_t& p) {
        // Takes p by reference and leaves it behind the name: four bytes on for an ordinal, or
        // past the terminating zero for a string.
        if (word(p) == 0xFFFF) {
            const std::string n = "#" + std::to_string(word(p + 2));
            p += 4;
            return n;
        }
        std::string n;
        for (; word(p) != 0; p += 2) n += static_cast<char>(word(p));
        p += 2;
        return n;
    };
    // The smallest header has 32 bytes: 8 for the two sizes, 4 each for an ordinal type and name,
    // and 16 for the fixed fields.
    for (std::size_t at = 0; at + 32 <= file.size();) {
        const DWORD dataSize = dword(at), headerSize = dword(at + 4);
        std::size_t p = at + 8;
        // Both calls move p, so type must be read before name; declarators in one declaration are
        // evaluated in that order.
        const std::string type = nameAt(p), name = nameAt(p);
        p = (p + 3) & ~std::size_t{3};
        // The language follows a 4-byte data version and 2 bytes of memory flags.
        const WORD language = word(p + 6);
        const std::size_t data = at + headerSize;
        // An entry that claims more data than the file has ends the reading, and the caller's
        // count of five then shows what is absent.
        if (data + dataSize > file.size()) break;
        // A 32-bit .res file opens with an empty entry of type 0 that marks the format and is no
        // resource, so it is left out.
        if (dataSize != 0 || type != "#0") {
            char lang[8];
            std::snprintf(lang, sizeof lang, "%04x", language);
            found[type + "/" + name + "/" + lang].assign(file.begin() + data,
                                                         file.begin() + data + dataSize);
        }
        // Entries start on four-byte boundaries, but dataSize does not include the padding.
        at = (data + dataSize + 3) & ~std::size_t{3};
    }
    return found;
}

// Travels through the three enumeration callbacks as a LONG_PTR and gathers what they find.
struct Enumerated {
    HMODULE module;
    std::map<std::string, std::vector<BYTE>> resources;
};

// Innermost of the three callbacks: CollectType calls for the names of a type, CollectName for the
// languages of a name, and this one copies the bytes under the key from KeyOf.
BOOL CALLBACK CollectLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language,
                              LONG_PTR out) {
    auto* all = reinterpret_cast<Enumerated*>(out);
    const HRSRC found = FindResourceExA(module, type, name, language);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    all->resources[KeyOf(type, name, language)].assign(data, data + SizeofResource(module, found));
    return TRUE;
}
BOOL CALLBACK CollectName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR out) {
    EnumResourceLanguagesA(module, type, name, CollectLanguage, out);
    return TRUE;
}
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR out) {
    EnumResourceNamesA(module, type, CollectName, out);
    return TRUE;
}

// The Japanese resources are the ones the program had before it had an
// English dialog, byte for byte: japanese-resources.res is what windres made
// of that commit's resources/tolvenra.rc. Besides them the file holds the
// English dialog and nothing else.
TEST_F(Resources, JapaneseResourcesAreTheEarlierBytesAndEnglishAddsOnlyTheDialog) {
    const char* fixture = std::getenv("TOLVENRA_JAPANESE_RESOURCES");
    ASSERT_NE(fixture, nullptr) << "TOLVENRA_JAPANESE_RESOURCES names the earlier resources";
    const auto earlier = ReadResFile(fixture);
    // Also catches a fixture that was read only in part, which would otherwise make the comparison
    // below pass too easily.
    ASSERT_EQ(earlier.size(), 5u) << fixture << ": dialog, icon, icon group, manifest, version";

    Enumerated now = {module, {}};
    // The enumeration finishes before this call returns, so passing the address of a local is
    // enough.
    EnumResourceTypesA(module, CollectType, reinterpret_cast<LONG_PTR>(&now));
    for (const auto& [key, bytes] : earlier) {
        SCOPED_TRACE(key);
        ASSERT_EQ(key.substr(key.size() - 4), "0411") << "the fixture holds Japanese only";
        const auto found = now.resources.find(key);
        ASSERT_NE(found, now.resources.end()) << "gone";
        EXPECT_EQ(found->second.size(), bytes.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole byte vectors.
        EXPECT_TRUE(found->second == bytes) << "the bytes differ";
    }
    std::vector<std::string> added;
    // The map is sorted by key, so added comes out in a fixed order and can be compared as a
    // vector.
    for (const auto& entry : now.resources)
        if (earlier.count(entry.first) == 0) added.push_back(entry.first);
    EXPECT_EQ(added, std::vector<std::string>{"#5/#2003/0409"}) << "RT_DIALOG 2003, English";
}

}  // namespace
