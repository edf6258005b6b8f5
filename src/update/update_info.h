#pragma once

// Reading of the update information: the small INI file that the maker's server hands out
// once per run. It can announce a newer build, replace the home page, carry a daily message
// and address, and declare this build closed. Everything here is free of windows: the result
// says what the main window must show and open, in order, and the window only carries it out.

#include "update/popups.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The largest update information that is read; a bigger file counts as unreadable. The real
// file is a few hundred bytes.
inline constexpr std::size_t kMaxUpdateInfoSize = 1024 * 1024;

enum class UpdateActionKind {
    uaShowError,       // error box with an OK button showing Text
    uaOpenAddress,     // open Address in the user's web program, without asking
    uaShowInformation, // information box with an OK button showing Text
    uaAskUpdate,       // information box with Yes and No showing Text; on Yes open Address (when
                       // not empty) and close the main window through its usual close path
};

struct TUpdateAction {
    UpdateActionKind Kind = UpdateActionKind::uaShowInformation;
    std::string Text;    // the message of a box
    std::string Address; // the address to open; only ever an http or https address, or empty

    friend bool operator==(const TUpdateAction&, const TUpdateAction&) = default;
};

struct TUpdateInfoResult {
    TPopups Popups;                     // the new popup record (DateShown renewed when today is new;
                                        // PopupMsg cut to kMaxNoticeLength and kMaxNoticeLines)
    bool VersionClosed = false;         // the file lists this build as closed; the caller keeps it set
    std::vector<TUpdateAction> Actions; // what the main window must do, in this order
};

// Values of a parsed update information. Section and key names match regardless of case; a
// missing key reads as empty text.
class UpdateInfoSource {
public:
    virtual ~UpdateInfoSource() = default;
    virtual bool HasSection(std::string_view section) const = 0;
    virtual std::string Value(std::string_view section, std::string_view key) const = 0;
    // The key names of a section as the file spells them (empty when there is no such section).
    virtual std::vector<std::string> KeyNames(std::string_view section) const = 0;
};

// Parses INI text (TIniText: case-insensitive names, a UTF-8 byte order mark skipped, the first
// section of a name and the first occurrence of a key win, surrounding double quotes of a value
// dropped). Text that is no INI at all gives a source without sections.
std::unique_ptr<UpdateInfoSource> ParseUpdateInfo(std::string_view text);

// The longest texts an update notice shows, in characters and lines. The file on the server
// decides these texts, and a message box grows with its text: a longer text is cut
// (CutMessageText), so that every box stays readable and its buttons stay on the screen.
inline constexpr std::size_t kMaxNoticeLength = 1000; // the daily message (Home/PopupMsg)
inline constexpr std::size_t kMaxNoticeLines = 20;    // its lines, every line break counting
inline constexpr std::size_t kMaxVersionLength = 40;  // Updates/Version and Updates/Build in the
                                                      // prompt, each on one line

// The update prompt: "Quillfox Reader version <version> (build version <build>) is ready,
// download it now?", version and build each cut to kMaxVersionLength characters on one line.
std::string UpdatePromptText(std::string_view version, std::string_view build);

// True for an address that may be handed to the web program: http:// or https:// (any case)
// followed by at least one character, and no control characters.
bool IsWebAddress(std::string_view address);

// The reading rules. `programShortName` is the signature the file must carry, `programBuild`
// this build's identifier (both compared exactly, as text), `popups` the current record and
// `today` the current date in the user's short date format.
TUpdateInfoResult ApplyUpdateInfo(const UpdateInfoSource& source, const std::string& programShortName,
                                  const std::string& programBuild, const TPopups& popups,
                                  const std::string& today);

// Reads the update information from `fileName` and applies the rules above. The file is
// deleted afterwards in every case. A missing, unreadable, oversized or linked file reads like
// a file without signature: only DateShown can change.
TUpdateInfoResult ReadUpdateInfo(const std::string& fileName, const std::string& programShortName,
                                 const std::string& programBuild, const TPopups& popups,
                                 const std::string& today);

} // namespace quillfox
