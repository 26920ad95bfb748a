/*
 * Loads the tag tables of one language and formats texts from them. Load chooses a language and
 * sends its files through LoadTextFile and ReadTextBytes to the line parsers, which fill the main
 * table; LoadModStrings fills a second table that FindText searches first. FormatArgsTo finds the
 * text, lets FindParamTypes turn its "%" marks into parameters from the banks, binds the arguments
 * by number and has ComposeText join the pieces. Tables, banks and working buffers are shared
 * between calls, so one lock guards them; methods holding it call others that take it, so the same
 * thread must be able to enter it again.
 */
#include "Engine/Text/LocalizationManager.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/TextTokenizer.h"
#include "Utility/Log.h"
#include "Utility/Threads/CriticalSection.h"

#include <algorithm>
#include <filesystem>

namespace GAME {

namespace {

// Lines are converted through buffers of this many units, terminator included.
constexpr size_t kLineBufferSize = 2048;
// Longest part of a tag name shown in "Tag not found: ".
constexpr size_t kMaxShownTag = 255;

// One row per language. The code selects the folder of its texts, as "DE" does "Text_DE"; an empty
// font is handed to callers as an empty string.
struct LanguageEntry {
    std::string_view name;
    std::string_view code;
    std::string_view font;
    bool greeting;
};

// The row number is the language index, and GetLanguageNameTag derives a tag from it, so moving a
// row changes which tag names the language. Row 0 also serves as the answer for an unknown name.
constexpr std::array<LanguageEntry, LocalizationManager::kLanguageCount> kLanguages = {{
    {"English", "EN", "", true},
    {"French", "FR", "", true},
    {"Spanish", "ES", "", true},
    {"Italian", "IT", "", true},
    {"German", "DE", "", true},
    {"Chinese", "CH", "", false},
    {"Japanese", "JA", "", false},
    {"Korean", "KO", "", false},
    {"Russian", "RU", "Fonts/OpenSans-Regular.fnt", true},
    {"Czechoslovakian", "CZ", "Fonts/Albertus_CZ.fnt", false},
    {"Polish", "PL", "", true},
}};

// The order matters twice. IsLanguageAvailable probes entry 0 to judge a whole language, and since
// a tag keeps its first text, an earlier file wins over a later one.
constexpr std::array<std::string_view, LocalizationManager::kCategoryCount> kCategories = {
    "Dialog",          "UI",     "Help",  "Encyclopedia", "Monsters", "Menu",    "CommonEquipment",
    "UniqueEquipment", "Skills", "Quest", "Npc",          "Install",  "Tutorial"};

constexpr std::string_view kModStringsPath = "Text\\modStrings.txt";

// The localisation lock: made on first use, so it exists before any static caller needs it.
CriticalSection& LocalizationLock() {
    static CriticalSection lock;
    return lock;
}

// The callers take the lock before they come here, so the lock's static is made first and
// destroyed last. The manager's destructor, which enters the lock, still finds it at program end.
std::unique_ptr<LocalizationManager>& InstanceSlot() {
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

char NarrowOf(wchar_t c) {
    // Codes up to 0xFF keep their value as one byte and others become "?". The comparison is
    // unsigned because wchar_t is signed on some platforms.
    return static_cast<uint32_t>(c) <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
}

} // namespace

size_t NarrowToWide(std::string_view text, std::span<wchar_t> buffer) {
    if (buffer.empty()) {
        return 0;
    }
    // One unit is kept for the terminator, so a longer text is cut: "Sword" into a buffer of 4
    // gives "Swo" and returns 3.
    const size_t count = std::min(text.size(), buffer.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        // Going through unsigned char keeps a byte such as 0xE9 at U+00E9 instead of turning it
        // into a negative value.
        buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
    buffer[count] = L'\0';
    return count;
}

size_t WideToNarrow(std::wstring_view text, std::span<char> buffer) {
    if (buffer.empty()) {
        return 0;
    }
    // As in NarrowToWide, the result is cut to leave room for the terminator, which the returned
    // count leaves out.
    const size_t count = std::min(text.size(), buffer.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        buffer[i] = NarrowOf(text[i]);
    }
    buffer[count] = '\0';
    buffer[buffer.size() - 1] = '\0';
    return count;
}

std::string ToNarrowString(std::wstring_view text) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(), NarrowOf);
    return out;
}

std::wstring ToWideString(std::string_view text) {
    std::wstring out(text.size(), L'\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return out;
}

std::wstring WidenUtf16(std::u16string_view text) {
    std::wstring out(text.size(), L'\0');
    // Units are copied one for one, so a surrogate pair stays two characters whatever the width of
    // wchar_t.
    std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) { return static_cast<wchar_t>(c); });
    return out;
}

LocalizationManager& LocalizationManager::Instance() {
    // The lock covers the creation, not the use of the result. The reference is good until
    // DestroyInstance, which must not run while a caller still works with it.
    CriticalSectionLock lock(LocalizationLock());
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<LocalizationManager>();
    }
    return *slot;
}

void LocalizationManager::DestroyInstance() {
    CriticalSectionLock lock(LocalizationLock());
    // Deleting the manager enters the lock a second time from its destructor.
    InstanceSlot().reset();
}

LocalizationManager::LocalizationManager() {
    categories_.assign(kCategories.begin(), kCategories.end());
    // The keys are the characters FindParamTypes looks for after a "%", and each must equal the
    // one its parameter's Parse expects. A new kind needs an entry here, or its "%" is taken as
    // ordinary text.
    banks_[U's'] = std::make_unique<InternalParamBankT<InternalStringParam>>();
    banks_[U'S'] = std::make_unique<InternalParamBankT<InternalCapitalStringParam>>();
    banks_[U'f'] = std::make_unique<InternalParamBankT<InternalFloatParam>>();
    banks_[U'd'] = std::make_unique<InternalParamBankT<InternalIntParam>>();
    banks_[U'a'] = std::make_unique<InternalParamBankT<InternalAdjectiveParam>>();
    banks_[U'A'] = std::make_unique<InternalParamBankT<InternalCapitalAdjectiveParam>>();
    banks_[U't'] = std::make_unique<InternalParamBankT<InternalTextParam>>();
}

LocalizationManager::~LocalizationManager() {
    CriticalSectionLock lock(LocalizationLock());
    banks_.clear();
    mainTags_.clear();
    modTags_.clear();
}

void LocalizationManager::Load(std::string_view languageName) {
    CriticalSectionLock lock(LocalizationLock());
    languageName_ = languageName;
    mainTags_.clear();
    modTags_.clear();
    damagedFiles_.clear();
    // Set before the checks below, because IsLanguageAvailable refuses any index at or above this
    // count.
    languageCountLoaded_ = kLanguageCount;

    languageIndex_ = static_cast<uint32_t>(GetLanguageIndex(languageName));
    // If the wanted language has no first file, the first language in table order that has one
    // takes its place. If none has, the index stays as it was and the loads below log their
    // errors.
    if (!IsLanguageAvailable(static_cast<int>(languageIndex_))) {
        for (int i = 0; i < kLanguageCount; ++i) {
            if (IsLanguageAvailable(i)) {
                languageIndex_ = static_cast<uint32_t>(i);
                languageName_ = kLanguages[static_cast<size_t>(i)].name;
                break;
            }
        }
    }
    for (int category = 0; category < kCategoryCount; ++category) {
        LoadTextFile(GetTextFilePath(category), Table::Main, "LocalizationManager::Load could not open file - %s.",
                     "LocalizationManager::Load failed to read file - %s.");
    }
}

void LocalizationManager::LoadModStrings() {
    CriticalSectionLock lock(LocalizationLock());
    // Only the mod table is emptied, so the main texts stay. Load empties this table as well, so
    // mod strings have to be read again after it.
    modTags_.clear();
    LoadTextFile(std::string(kModStringsPath), Table::Mod,
                 "LocalizationManager::LoadModStrings could not open file - %s.",
                 "LocalizationManager::LoadModStrings failed to read file - %s.");
}

std::vector<std::string> LocalizationManager::GetDamagedFiles() const {
    CriticalSectionLock lock(LocalizationLock());
    // A copy made under the lock, so the caller can walk it while another load changes the list.
    return damagedFiles_;
}

void LocalizationManager::LoadTextFile(const std::string& path, Table table, std::string_view openMessage,
                                       std::string_view readMessage) {
    FileSystem* files = GetFileSystem();
    std::unique_ptr<File> file = files != nullptr ? files->OpenFile(path, 0) : nullptr;
    if (file == nullptr) {
        Log(LogLevel::Error, openMessage, path);
        return;
    }
    const uint8_t* data = file->MapAll();
    const uint32_t size = file->GetSize();
    // Two bytes hold no more than a byte-order mark, so such a file is reported like an unreadable
    // one. Only missing bytes with a size above 0 also enter the damaged list.
    if (data == nullptr || size <= 2) {
        Log(LogLevel::Error, readMessage, path);
        if (data == nullptr && size > 0) {
            // The file is listed with its size but its bytes would not come: its archive is
            // damaged, and the player is better told so than shown tags in place of texts.
            std::string damaged = path;
            // The cast gives null for a file from another kind of source; the path of the text
            // file itself is then reported.
            if (const auto* archive = dynamic_cast<const FileSourceArchive*>(file->GetSource());
                archive != nullptr && archive->GetArchive() != nullptr) {
                damaged = std::filesystem::path(archive->GetArchive()->GetPath()).filename().string();
            }
            // Several unreadable files of one archive give a single entry.
            if (std::find(damagedFiles_.begin(), damagedFiles_.end(), damaged) == damagedFiles_.end()) {
                damagedFiles_.push_back(std::move(damaged));
            }
        }
    } else {
        // The tables take copies of the strings, so nothing refers to the mapping once Unmap has
        // run.
        ReadTextBytes(std::string_view(reinterpret_cast<const char*>(data), size), path, table);
    }
    file->Unmap();
    files->CloseFile(file);
}

void LocalizationManager::ReadTextBytes(std::string_view bytes, const std::string& path, Table table) {
    // The bytes FF FE mark little-endian UTF-16. Any other start is read one byte per character,
    // without a code page or UTF-8 decoding.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // The mark is taken off and the rest halved, so an odd last byte is ignored: 9 bytes give
        // 3 units.
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const auto low = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const auto high = static_cast<unsigned char>(bytes[3 + 2 * i]);
            // Joining the bytes by hand gives the same result on any byte order and needs no
            // aligned data: 41 04 becomes 0x0441.
            units[i] = static_cast<char16_t>(low | (high << 8));
        }
        TextTokenizer16 reader(units);
        while (!reader.AtEnd()) {
            const std::u16string line = reader.ReadLine();
            // Empty lines are passed over here; the line parser would report them for having no
            // "=".
            if (!line.empty()) {
                ParseWideLine(WidenUtf16(line), path, table);
            }
        }
        return;
    }
    TextTokenizer reader(bytes);
    while (!reader.AtEnd()) {
        const std::string line = reader.ReadLine();
        if (!line.empty()) {
            ParseLine(line, path, table);
        }
    }
}

void LocalizationManager::ParseWideLine(std::wstring_view line, std::string_view fileName, Table table) {
    CriticalSectionLock lock(LocalizationLock());
    std::array<char, kLineBufferSize> narrow{};
    // The narrow copy serves both the log messages and the tag, as the tables are keyed by narrow
    // strings.
    const size_t narrowLength = WideToNarrow(line, narrow);
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) {
        Log(LogLevel::Error, "LocalizationManager::Load encountered a line (%s) without an '=' sign in file %s.",
            std::string_view(narrow.data(), narrowLength), fileName);
        return;
    }
    // Each wide character becomes exactly one byte, so the index of "=" is the same in both forms.
    // The minimum covers an "=" that lies beyond the 2,047 characters the buffer can hold.
    const std::string tag(narrow.data(), std::min(equals, narrowLength));
    TagTable& tags = table == Table::Mod ? modTags_ : mainTags_;
    if (tags.contains(tag)) {
        Log(LogLevel::Error, "LocalizationManager::Load encountered a duplicate tag: (%s) in file %s.", tag, fileName);
        return;
    }
    std::wstring text;
    // Only the first "=" divides the line, so the text may contain more of them. Braces are left
    // out: "tagSword={Sword}" stores "Sword" under "tagSword". ParseLine leaves braces in place.
    for (const wchar_t c : line.substr(equals + 1)) {
        if (c != L'{' && c != L'}') {
            text.push_back(c);
        }
    }
    tags.emplace(tag, std::move(text));
}

void LocalizationManager::ParseLine(std::string_view line, std::string_view fileName, Table table) {
    CriticalSectionLock lock(LocalizationLock());
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        Log(LogLevel::Error, "LocalizationManager::Load encountered a line (%s) '=' sign in file %s.", line, fileName);
        return;
    }
    const std::string tag(line.substr(0, equals));
    TagTable& tags = table == Table::Mod ? modTags_ : mainTags_;
    // The first text of a tag stays, as in ParseWideLine, but here the duplicate is logged as a
    // detail and not as an error.
    if (tags.contains(tag)) {
        Log(LogLevel::Detail, "LocalizationManager::Load encountered a duplicate tag: (%s) in file %s.", tag, fileName);
        return;
    }
    std::array<wchar_t, kLineBufferSize> wide{};
    // The text passes through a fixed buffer and is cut after 2,047 characters.
    const size_t length = NarrowToWide(line.substr(equals + 1), wide);
    tags.emplace(tag, std::wstring(wide.data(), length));
}

std::wstring LocalizationManager::LookupTag(std::string_view tag) {
    CriticalSectionLock lock(LocalizationLock());
    std::wstring missing;
    const std::wstring_view text = FindText(tag, missing);
    // The view may point into the local string or into a table that a later load clears, so the
    // caller gets a copy.
    return std::wstring(text);
}

std::wstring_view LocalizationManager::FindText(std::string_view tag, std::wstring& missing) {
    // Mod texts are searched first, so a mod can replace a text of the game by using its tag. The
    // returned view points into a table or into `missing`; it is good only while the lock is held
    // and that string is unchanged.
    if (auto found = modTags_.find(tag); found != modTags_.end()) {
        return found->second;
    }
    if (auto found = mainTags_.find(tag); found != mainTags_.end()) {
        return found->second;
    }
    LogProblem(LogTopic::MissingTextTag, "Tag not found: %s", tag);
    // Only the text put on screen is shortened; the log receives the whole tag.
    const std::string_view shown = tag.substr(0, kMaxShownTag);
    missing.assign(L"Tag not found: ");
    for (const char c : shown) {
        missing.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return missing;
}

std::string LocalizationManager::GetLanguageNameTag(int index) const {
    if (index < 0 || index >= kLanguageNameTagCount) {
        return {};
    }
    // Tags count from 1 with two digits, so index 0 gives "tagLanguage01". The call is qualified
    // because the class's own Format would hide the free function.
    return GAME::Format("tagLanguage%02d", index + 1);
}

int LocalizationManager::GetLanguageIndex(std::string_view languageName) const {
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        // The comparison is exact, case included, and an unmatched name ends as index 0.
        if (kLanguages[i].name == languageName) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool LocalizationManager::IsLanguageAvailable(int index) {
    CriticalSectionLock lock(LocalizationLock());
    if (index < 0 || index >= languageCountLoaded_) {
        return false;
    }
    // GetTextFilePath builds its path from languageIndex_, so the index is switched for that one
    // call and put back at once. The lock keeps other threads that take it from seeing the
    // borrowed value.
    const uint32_t current = languageIndex_;
    languageIndex_ = static_cast<uint32_t>(index);
    const std::string path = GetTextFilePath(0);
    languageIndex_ = current;

    FileSystem* files = GetFileSystem();
    std::unique_ptr<File> file = files != nullptr ? files->OpenFile(path, 0) : nullptr;
    if (file == nullptr) {
        return false;
    }
    files->CloseFile(file);
    return true;
}

std::string LocalizationManager::GetLanguageFromDisplayName(std::wstring_view displayName) {
    CriticalSectionLock lock(LocalizationLock());
    for (int i = 0; i < languageCountLoaded_; ++i) {
        // Names are compared as the current language writes them. Availability is tested first, so
        // the name of a language without files is not formatted at all.
        if (IsLanguageAvailable(i) && Format("SimpleStringFormat", GetLanguageNameTag(i)) == displayName) {
            return std::string(kLanguages[static_cast<size_t>(i)].name);
        }
    }
    // Reached when no available language bears that name.
    return std::string(kLanguages[0].name);
}

std::string LocalizationManager::GetLanguageFont() const {
    return std::string(kLanguages[languageIndex_].font);
}

bool LocalizationManager::IsMerchantGreetingEnabled() const {
    return kLanguages[languageIndex_].greeting;
}

std::string LocalizationManager::GetTextFilePath(int category) const {
    if (category < 0 || category >= kCategoryCount) {
        return {};
    }
    // Category 1 in German gives "Text_DE/UI.txt".
    return "Text_" + std::string(kLanguages[languageIndex_].code) + "/" + categories_[static_cast<size_t>(category)] +
           ".txt";
}

const InternalParam* LocalizationManager::GetParamByArgument(int argument) const {
    // Adjectives call this from GetText while FormatArgsTo already holds the lock.
    CriticalSectionLock lock(LocalizationLock());
    if (argument < 0 || argument >= InternalParamBank::kCapacity) {
        return nullptr;
    }
    // Null for a number that no string or text placeholder bound in the current call. FormatArgsTo
    // empties the array at its start, so a pointer must not be kept beyond one formatting call.
    return arguments_[static_cast<size_t>(argument)];
}

std::wstring LocalizationManager::FormatArgs(std::string_view tag, std::span<const FormatArg> args) {
    std::wstring out;
    FormatArgsTo(out, tag, args);
    return out;
}

void LocalizationManager::FormatArgsTo(std::wstring& out, std::string_view tag, std::span<const FormatArg> args) {
    CriticalSectionLock lock(LocalizationLock());
    // The text may be a view of missingText_ and is needed until ComposeText is done, which is why
    // the argument lookups below write to missingArgument_ instead.
    const std::wstring_view text = FindText(tag, missingText_);

    // The banks hand out the same objects again from the start, so parameters of the previous call
    // lose their values here; the pointers to them are cleared below.
    for (auto& [key, bank] : banks_) {
        bank->ResetUse();
    }
    placeholders_.fill(nullptr);
    placeholderCount_ = 0;
    arguments_.fill(nullptr);
    int32_t highest = -1;
    FindParamTypes(text, highest);

    // Argument n is the n-th one given, taken by the first placeholder (in text order) that
    // names n; an argument that no placeholder names is passed over. Walking the placeholders
    // rather than the numbers keeps a text like "%d2000000000" from counting to its number. A
    // missing argument, or one of another type, binds as the empty text or 0.
    const int32_t visible = VisibleCount(highest);
    for (int32_t i = 0; i < visible; ++i) {
        InternalParam* param = placeholders_[static_cast<size_t>(i)];
        const int32_t n = param->GetArgument();
        // Searches the earlier placeholders each time; with at most 32 of them that is 496
        // comparisons at worst.
        const auto takenBefore = [&] {
            for (int32_t j = 0; j < i; ++j) {
                if (placeholders_[static_cast<size_t>(j)]->GetArgument() == n) {
                    return true;
                }
            }
            return false;
        };
        if (n < 0 || takenBefore()) {
            continue;
        }
        const FormatArg* arg = static_cast<size_t>(n) < args.size() ? &args[static_cast<size_t>(n)] : nullptr;
        // arguments_ has room for numbers 0 to 31. A placeholder with a higher number still gets
        // its value but cannot be named as a noun.
        const bool bindsArgument = n < InternalParamBank::kCapacity;
        switch (param->GetKind()) {
        case ParamKind::String:
        case ParamKind::CapitalString: {
            const std::string_view name = arg ? arg->text() : std::string_view();
            // SetString copies the text, so missingArgument_ can be used again for the next
            // argument. An empty name skips the lookup, which would log a problem and insert "Tag
            // not found: ".
            param->SetString(name.empty() ? std::wstring_view() : FindText(name, missingArgument_));
            if (bindsArgument) {
                arguments_[static_cast<size_t>(n)] = param;
            }
            break;
        }
        case ParamKind::Adjective:
        case ParamKind::CapitalAdjective: {
            const std::string_view name = arg ? arg->text() : std::string_view();
            // Adjectives are not entered in arguments_, so one adjective cannot serve as the noun
            // of another.
            if (!name.empty()) {
                param->SetString(FindText(name, missingArgument_));
            }
            break;
        }
        case ParamKind::Float:
            param->SetFloat(arg ? static_cast<float>(arg->AsFloat()) : 0.0f);
            break;
        case ParamKind::Int:
            param->SetInt(arg ? static_cast<int32_t>(arg->AsSigned()) : 0);
            break;
        case ParamKind::Text:
            param->SetString(arg ? arg->wideText() : std::wstring_view());
            if (bindsArgument) {
                arguments_[static_cast<size_t>(n)] = param;
            }
            break;
        }
    }
    // Composing starts only after every argument is bound, so an adjective may stand before its
    // noun in the text.
    ComposeText(highest, text);
    // Copied and not moved, so output_ keeps its storage for the next call.
    out.assign(output_);
}

// "%s0 %s1" has highest number 1 and shows both placeholders; "%s0 %s0" has highest number 0 and
// shows one. With negative numbers only, the highest stays -1 and none is shown. The sum is made
// in 64 bits because ReadArgumentNumber can return INT_MAX.
int32_t LocalizationManager::VisibleCount(int32_t highestArgument) const {
    // Only the placeholders up to the highest argument number take part; the rest stay as written.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{highestArgument} + 1, placeholderCount_));
}

void LocalizationManager::FindParamTypes(std::wstring_view text, int32_t& highestArgument) {
    placeholderCount_ = 0;
    highestArgument = -1;
    size_t search = 0;
    for (;;) {
        const size_t percent = text.find(L'%', search);
        if (percent == std::wstring_view::npos) {
            return;
        }
        InternalParamBank* bank = nullptr;
        // Looks past signs, points and digits for a conversion character: in "%+.1f0" it passes
        // "+", "." and "1" and stops at "f". In "50% off" the blank ends the search without a
        // bank.
        for (size_t i = percent + 1; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (auto found = banks_.find(static_cast<char32_t>(c)); found != banks_.end()) {
                bank = found->second.get();
                break;
            }
            if (c != L'+' && c != L'.' && !(c >= L'0' && c <= L'9')) {
                break;
            }
        }
        if (bank == nullptr) {
            search = percent + 1; // an ordinary "%", as in "50%"
            continue;
        }
        // Each bank also holds 32 parameters, so this total is reached no later than any single
        // bank runs out.
        if (placeholderCount_ >= InternalParamBank::kCapacity) {
            return; // the rest stays as written
        }
        InternalParam* param = bank->Acquire();
        if (param == nullptr) {
            return;
        }
        param->SetStart(static_cast<int32_t>(percent));
        // A malformed placeholder ends the scan. Those found before it are kept, and the text from
        // this one on is left as written.
        if (!param->Parse(text, percent + 1)) {
            Log(LogLevel::Error, "LocalizationManager::FindParamTypes encountered a bad token.");
            return;
        }
        // Parse stops after the conversion character and the argument number follows it. For "%s0"
        // at index 5, Parse ends at 7, reading the number moves the end to 8, and the search goes
        // on from there.
        size_t end = static_cast<size_t>(param->GetEnd());
        const int32_t argument = ReadArgumentNumber(text, end);
        param->SetArgument(argument);
        param->SetEnd(static_cast<int32_t>(end));
        placeholders_[static_cast<size_t>(placeholderCount_++)] = param;
        highestArgument = std::max(highestArgument, argument);
        search = end;
    }
}

void LocalizationManager::ComposeText(int32_t highestArgument, std::wstring_view text) {
    output_.clear();
    size_t copy = 0;
    const int32_t visible = VisibleCount(highestArgument);
    for (int32_t i = 0; i < visible; ++i) {
        const InternalParam* param = placeholders_[static_cast<size_t>(i)];
        const auto start = static_cast<size_t>(param->GetStart());
        // The placeholders are in text order and do not overlap, because each search starts at the
        // previous end; start - copy therefore cannot wrap below 0. "Hit %d0!" with 12 has start 4
        // and end 7 and becomes "Hit 12!".
        output_.append(text.substr(copy, start - copy));
        param->GetText(*this, output_);
        copy = static_cast<size_t>(param->GetEnd());
    }
    output_.append(text.substr(copy));

    // Brackets left empty by an empty argument vanish, as in "Sword (%s0)". Searching from the
    // front each time also removes nested pairs such as "(())". This comes before the blanks are
    // merged, since "a () b" leaves two blanks side by side.
    for (size_t pair; (pair = output_.find(L"()")) != std::wstring::npos;) {
        output_.erase(pair, 2);
    }
    // Runs of blanks become one, in place.
    size_t kept = 0;
    for (size_t i = 0; i < output_.size(); ++i) {
        const wchar_t c = output_[i];
        // The comparison is with the last character kept, so a run of any length shrinks to one
        // blank. A single blank at the start or end of the text stays, and tabs and line breaks
        // are not merged.
        if (c == L' ' && kept > 0 && output_[kept - 1] == L' ') {
            continue;
        }
        // kept never exceeds i, so writing cannot overtake reading.
        output_[kept++] = c;
    }
    output_.resize(kept);
}

} // namespace GAME
