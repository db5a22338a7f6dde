#pragma once
// What the AutoCAD stand-in keeps for the commands through which the AutoCAD
// control drives it (control_commands.cpp): the system variables those
// commands read and set, the selection and export under way, the exports
// made, the drawing's file and whether QUIT ended the session, the lines of
// a script still to be typed, and a dialog a command wants opened with the
// step its answer goes to. The command line's session holds one; the
// program around the command line (instance.h) gives it the files of its
// machine and carries out the script and the dialog.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace acad {

struct PromptRow;

// The files of the machine the stand-in runs on, named as typed at a prompt
// (UTF-8). Without one, the commands that read or write files fail as for a
// file that cannot be opened.
class Outside {
public:
    virtual ~Outside() = default;
    virtual bool readFile(std::string_view path, std::string* bytes) = 0;
    // Replaces the file whole; false when it cannot be written.
    virtual bool writeFile(std::string_view path, std::string_view bytes) = 0;
};

// One DXFOUT or ATTEXT as it was asked for, and whether its file was written.
struct ExportRecord {
    enum class Kind { Dxf, Cdf, Sdf, Dxx };
    Kind kind = Kind::Dxf;
    std::string file;
    int version = 0;     // DXF: 1 R12, 2 R13, 3 R14, 4 2000; 0 the release's own
    bool binary = false;  // DXF
    int precision = 16;   // DXF: decimal places
    std::string templateFile;  // CDF, SDF
    std::size_t objects = 0;   // entities selected (0 with no selection: the whole drawing for DXF)
    bool selected = false;     // objects were selected ("Objects" option)
    bool written = false;
};

// A dialog's caption in both languages.
struct DialogCaption {
    std::string english;
    std::string japanese;
};

// What a dialog a command opens asks for: a file to read, a file to write,
// or something else (ATTEXT's dialog on the multiple-document releases).
enum class DialogKind { Other, OpenFile, SaveFile };

// A dialog a command opens: its caption, what it asks for and, for a file,
// the name it proposes (the default of the prompt that opened it).
struct DialogWanted {
    DialogCaption caption;
    DialogKind kind = DialogKind::Other;
    std::string fileName;
};

struct Session;
struct Step;
struct Answer;

struct ControlState {
    Outside* outside = nullptr;

    // What sets the release apart at these commands.
    bool mdi = false;       // the multiple-document releases: ATTEXT is a dialog, -ATTEXT the command line
    int maxDxfVersion = 0;  // the newest version DXFOUT's Version option offers; 0: no such option

    // System variables.
    int filedia = 1;             // FILEDIA: 1 file commands open a dialog, 0 they prompt
    int luprec = 4;              // LUPREC: decimals of the coordinates AutoCAD prints
    Point lastPoint;             // LASTPOINT: the last point entered

    // The selection and export under way.
    std::vector<std::size_t> selection;  // indexes into the drawing's entities
    bool singleSelect = false;
    const PromptRow* afterSelection = nullptr;  // the prompt the selection returns to
    const PromptRow* afterVersion = nullptr;    // the prompt DXFOUT's version returns to
    ExportRecord pending;

    // A new command (not a transparent one) starts with no selection and no
    // export under way.
    void newCommand()
    {
        selection.clear();
        singleSelect = false;
        afterSelection = nullptr;
        afterVersion = nullptr;
        pending = ExportRecord{};
    }

    // The drawing file (SAVEAS, QSAVE, QUIT).
    bool fileFormatPrompt = false;     // SAVEAS asks for the file format first (the registry releases)
    std::string drawingFile;           // the name the drawing was last saved under; empty: never saved
    std::size_t savedEntities = 0;     // the drawing's entities at that save (more: changed since)
    std::string saveName;              // SAVEAS: the name being asked about
    std::vector<std::string> saves;    // every file the drawing was saved to, in order
    bool quitWanted = false;           // QUIT ended the session: the program ends

    std::vector<ExportRecord> exports;        // every export asked for, in order
    std::deque<std::string> scriptLines;      // a script's lines not yet typed (UTF-8, without line end)
    std::optional<DialogWanted> dialogWanted;  // a command waits for this dialog to be opened
    // The file dialog open now answers its command with the file chosen in
    // it, typed (as a Windows path) while `dialogAnswered` is set: the step
    // that takes it is the one the file prompt takes a typed name with.
    Step (*dialogAnswers)(Session&, const Answer&) = nullptr;
    bool dialogAnswered = false;
};

// The lines of a script file: its bytes cut at each CR LF (a lone CR or LF
// ends a line too); a last line without a line end counts. Bytes are taken as
// they are.
std::vector<std::string> ScriptLines(std::string_view bytes);

// One field of an attribute extraction template: "NAME Cwww000" (text of
// width www) or "NAME Nwwwddd" (number of width www with ddd decimals).
struct TemplateField {
    std::string name;
    bool numeric = false;
    int width = 0;
    int decimals = 0;
};
// The fields of a template file, one a line (blank lines skipped); nullopt
// when a line is not a field.
std::optional<std::vector<TemplateField>> ParseTemplate(std::string_view bytes);

}  // namespace acad
