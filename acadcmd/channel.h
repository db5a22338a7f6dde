#pragma once
// The one path by which drawings reach AutoCAD LT: a DDE conversation with
// the service "AutoCAD LT.DDE", topic "System", whose execute transactions
// carry command-line text in CP932.
//
// The channel keeps a real link state: it is open only while the conversation
// is, and closes when AutoCAD LT goes away. A drawing run that finds it closed
// opens it then, and a link that cannot be opened is reported before
// anything is sent.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dde/link.h"

namespace acadcmd {

class PieceList;

// Where AutoCAD LT keeps what it was sent, when it says. AutoCAD LT shows
// the drawing on its screen and serves no such item; its stand-in on this
// system, which has no screen to show it on, answers a request of the item
// "DrawingFiles" on the topic "System": it writes the drawing as a DXF file
// and the commands it received as a script, and answers the two files'
// paths, or refuses the request with the reason when it cannot write them.
struct DrawingFiles {
    enum class State {
        NotTold,   // AutoCAD LT does not serve the item (AutoCAD LT itself)
        Saved,     // both files are written
        NotSaved,  // they could not be written; `error` says why
        Lost,      // AutoCAD LT went away before it could say: the drawing is gone with it
        Refused,   // its answer is not one to show; `error` says why
    };
    State state = State::NotTold;
    std::string dxf;     // Saved: the files' paths (UTF-8)
    std::string script;
    std::string error;   // NotSaved, Refused: the reason, for the user
};

// The item and the text of its answer: the DXF file's path, a line feed and
// the script's path, in UTF-8 (the host's file names, which code page 932
// may not hold). Both sides of the link use these two.
inline constexpr const char* DrawingFilesItem = "DrawingFiles";
std::string DrawingFilesAnswer(std::string_view dxf, std::string_view script);

// The longest path the host takes, in bytes, and so the longest answer.
inline constexpr std::size_t LongestPath = 4095;
inline constexpr std::size_t LongestAnswer = 2 * LongestPath + 1;

// Reads an answer: Saved with the two paths when it names the drawing and
// its script in one folder of AutoCAD LT's own (a folder directly inside
// `drawingsFolder`, the folder the program has AutoCAD LT keep its drawings
// in), both paths absolute and plain (no "." or ".." parts), the drawing's
// name ending in ".dxf" and the script's in ".scr". Otherwise Refused, with
// the reason: an answer longer than two paths can be (read no further), not
// two lines, an empty path or one with a control character, a file outside
// that folder, or no drawings folder known to check against.
DrawingFiles ReadDrawingFilesAnswer(std::string_view answer, const std::filesystem::path& drawingsFolder);

// The files a Saved answer names, looked at on disk without opening them:
// Refused, naming it, when either is a named pipe, a folder or a device (or
// a link to one), which the user would be sent to as the drawing; the
// answer as it is otherwise.
DrawingFiles CheckDrawingFiles(DrawingFiles files);

class AcadDdeChannel {
public:
    static constexpr const char* Service = "AutoCAD LT.DDE";
    static constexpr const char* Topic = "System";

    // What the user is told when AutoCAD LT does not answer the link (it was
    // never started, or it has ended), with the way to start it.
    static constexpr const char* LinkFailedMessage =
        "AutoCAD LT に接続できません。"
        "メニューの 作図 → AutoCad　LT → 実　行 → 選択完了 で AutoCAD LT を起動してから、もう一度作図してください。";
    // What the user is told when AutoCAD LT refuses a transaction part-way
    // through a run.
    static constexpr const char* SendFailedMessage =
        "AutoCAD LT への送信が途中で失敗しました。AutoCAD LT の状態を確かめてから、もう一度作図してください。";
    // What the user is told when AutoCAD LT does not answer the first piece
    // of a run: it took nothing.
    static constexpr const char* NoAnswerMessage =
        "AutoCAD LT が応答しないため、作図しませんでした。AutoCAD LT へは何も送っていません。\n"
        "AutoCAD LT が応答するのを待つか、AutoCAD LT を終了して起動し直してから、もう一度作図してください。";
    // What the user is told when AutoCAD LT goes away part-way through a run.
    static constexpr const char* LinkLostMessage =
        "作図の途中で AutoCAD LT との接続が切れました（AutoCAD LT が終了した可能性があります）。"
        "図面は途中までです。"
        "メニューの 作図 → AutoCad　LT → 実　行 → 選択完了 で AutoCAD LT を起動してから、もう一度作図してください。";

    // Sets up the link: mode 0, topic "service|topic", mode 2. Does nothing
    // when the link is already open. Throws dde::Error when it cannot open.
    void OpenDdeLink(std::string_view service = Service, std::string_view topic = Topic);

    // Opens the link when it is closed; false (and the reason in `error`)
    // when it cannot be opened.
    bool ensureOpen(std::string* error = nullptr);

    bool isOpen() const { return link_.isOpen(); }

    // Sends one piece (UTF-8 text with its carriage returns). Throws
    // rt::EncodingError for a character CP932 lacks, dde::Error when the
    // transaction fails.
    void send(std::string_view piece);

    // Sends pieces already converted to CP932, one transaction each, in order.
    // Returns how many were sent; stops at the first failure, its reason in
    // `error`, and `unanswered` set when AutoCAD LT did not answer that piece
    // (dde::NoAnswer) rather than refuse it.
    std::size_t deliver(const std::vector<std::string>& cp932Pieces, std::string* error = nullptr,
                        bool* unanswered = nullptr);

    // Asks AutoCAD LT where it keeps what it was sent (see DrawingFiles),
    // its answer read against the folder the program has it keep its
    // drawings in (ReadDrawingFilesAnswer) and the files it names looked at
    // (CheckDrawingFiles). Lost when the link is not open (AutoCAD LT ended
    // after the last piece) or closes while AutoCAD LT is asked.
    DrawingFiles askDrawingFiles(const std::filesystem::path& drawingsFolder);

    // The client end, with its LinkTopic and LinkMode.
    dde::ClientLink& link() { return link_; }
    const dde::ClientLink& link() const { return link_; }

private:
    dde::ClientLink link_;
};

// Converts every piece to CP932 before any is sent. Throws rt::EncodingError
// naming the first character CP932 cannot hold.
std::vector<std::string> EncodePieces(const PieceList& pieces);

}  // namespace acadcmd
