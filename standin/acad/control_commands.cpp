// The commands and system variables through which the AutoCAD control drives
// AutoCAD: ID (a point the user picks, printed with LUPREC decimals), DXFOUT
// and ATTEXT (-ATTEXT on the multiple-document releases, whose ATTEXT is a
// dialog) with their object selection, SCRIPT, SAVEAS, QSAVE and QUIT, and
// the variables FILEDIA, LUPREC, LASTPOINT, CLAYER and the read-only
// DWGTITLED. With FILEDIA 1 the file commands open a dialog where they
// would ask for a file name; the file chosen in it answers them as a name
// typed at that prompt would.
//
// The prompts the control waits for keep AutoCAD's own first bytes: "Enter
// deci" / "精度として" / "精度を入力" at DXFOUT's accuracy prompt, "CDF, SDF or
// DX" / "属性の書き出し" at ATTEXT's format prompt; the rest is our wording.

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <utility>

#include "commands.h"
#include "dxf_writer.h"

namespace acad {

namespace {

const Said InvalidOption{"Invalid option keyword.", "ｵﾌﾟｼｮﾝ ｷｰﾜｰﾄﾞが無効です。"};
const Said InvalidSelection{"*Invalid selection*", "*無効な選択*"};
const Said FileNameRequired{"A file name is required.", "ファイル名が必要です。"};
const Said NeedsZeroOrOne{"Requires an integer between 0 and 1.", "0 から 1 までの整数が必要です。"};
const Said NeedsZeroToEight{"Requires an integer between 0 and 8.", "0 から 8 までの整数が必要です。"};
const Said NeedsZeroToSixteen{"Requires an integer between 0 and 16.", "0 から 16 までの整数が必要です。"};
const Said NoSuchLayer{"Cannot find that layer.", "その画層は見つかりません。"};

// A whole number 0..max written as one, or nullopt.
std::optional<int> WholeNumber(const Answer& a, int max)
{
    const auto v = a.number();
    if (!v || *v < 0 || *v > max || *v != static_cast<int>(*v))
        return std::nullopt;
    return static_cast<int>(*v);
}

// A file name as typed, without the double quotes around it.
std::string Unquoted(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

Said Found(std::size_t n)
{
    return {std::to_string(n) + " found", std::to_string(n) + " 個を検出"};
}

// ---- a dialog the command waits in ----

// While a command's dialog is open nothing typed reaches the command; the
// program around the command line opens the dialog, and the command line
// says that the command waits for it. Closing the dialog cancels the
// command; the file chosen in a file dialog is typed with `dialogAnswered`
// set and goes to the step that takes a file name typed at the prompt that
// opened the dialog.
Step TakeInDialog(Session&, const Answer&);
const PromptRow DialogWait{"dialog", "Waiting for the dialog: ", "ダイアログの入力待ち: ", true, OnCancel::Discard,
                           TakeInDialog, nullptr};

Step TakeInDialog(Session& s, const Answer& a)
{
    const bool answered = std::exchange(s.control.dialogAnswered, false);
    if (!answered || !s.control.dialogAnswers)
        return {Step::Go::Next, &DialogWait, {}, "typed while a dialog is open"};
    return std::exchange(s.control.dialogAnswers, nullptr)(s, a);
}

Step OpenDialog(Session& s, DialogWanted wanted, Step (*answers)(Session&, const Answer&) = nullptr)
{
    s.control.dialogWanted = std::move(wanted);
    s.control.dialogAnswers = answers;
    s.control.dialogAnswered = false;
    return Next(DialogWait);
}

// A command reaches its file prompt: while FILEDIA is 1 the prompt's dialog
// opens in its place, as AutoCAD opens it. (A name typed at the prompt
// itself, reached while FILEDIA was 0, opens it too.)
Step AskFile(Session& s, const PromptRow& prompt, DialogWanted dialog, Step (*named)(Session&, const Answer&))
{
    if (s.control.filedia != 0)
        return OpenDialog(s, std::move(dialog), named);
    return Next(prompt);
}

// The answer at a file prompt: while FILEDIA is 1 the prompt's dialog opens
// in its place (a prompt reached as a transparent command's, which asks on
// the command line), and the file chosen in it goes to `named` as a name
// typed here would.
template <DialogWanted (*dialog)(), Step (*named)(Session&, const Answer&)>
Step TakeFile(Session& s, const Answer& a)
{
    if (s.control.filedia != 0)
        return OpenDialog(s, dialog(), named);
    return named(s, a);
}

// The file commands' dialogs, each proposing its prompt's default.
DialogWanted DxfDialog() { return {{"Create DXF File", "DXF ファイルを作成"}, DialogKind::SaveFile, "Drawing1.dxf"}; }
DialogWanted TemplateDialog()
{
    return {{"Select Template File", "テンプレート ファイルを選択"}, DialogKind::OpenFile, "Drawing1.txt"};
}
DialogWanted ExtractDialog()
{
    return {{"Create Extract File", "書き出しファイルを作成"}, DialogKind::SaveFile, "Drawing1.txt"};
}
DialogWanted ScriptDialog()
{
    return {{"Select Script File", "スクリプト ファイルを選択"}, DialogKind::OpenFile, "Drawing1.scr"};
}
DialogWanted SaveAsDialog()
{
    return {{"Save Drawing As", "図面に名前を付けて保存"}, DialogKind::SaveFile, "Drawing1.dwg"};
}

// ---- object selection ----

extern const PromptRow SelectObjects;

Step EndSelection(Session& s)
{
    s.control.pending.selected = true;
    s.control.pending.objects = s.control.selection.size();
    return Next(*s.control.afterSelection);
}

Step Select(Session& s, std::size_t first, std::size_t last)
{
    std::size_t found = 0;
    for (std::size_t i = first; i < last; ++i) {
        bool already = false;
        for (std::size_t j : s.control.selection)
            already = already || j == i;
        if (!already)
            s.control.selection.push_back(i);
        ++found;
    }
    s.say(Found(found));
    if (s.control.singleSelect && found > 0)
        return EndSelection(s);
    return Next(SelectObjects);
}

Step TakeSelect(Session& s, const Answer& a)
{
    const std::size_t count = s.drawing.entities().size();
    if (a.empty())
        return EndSelection(s);
    if (a.is("SIngle", 2)) {
        s.control.singleSelect = true;
        return Next(SelectObjects);
    }
    if (a.is("AUto", 2)) {
        s.control.singleSelect = false;
        return Next(SelectObjects);
    }
    if (EqualNoCase(a.text, "ALL"))
        return Select(s, 0, count);
    if (a.is("Last"))
        return Select(s, count == 0 ? 0 : count - 1, count);
    return Refuse(InvalidSelection, "not a selection");
}

const PromptRow SelectObjects{"select objects", "Select objects: ", "オブジェクトを選択: ", false, OnCancel::Discard,
                              TakeSelect, nullptr};

Step StartSelection(Session& s, const PromptRow& back)
{
    s.control.selection.clear();
    s.control.singleSelect = false;
    s.control.afterSelection = &back;
    return Next(SelectObjects);
}

// The entities an export writes: the selection, or the whole drawing.
Drawing Exported(const Session& s)
{
    Drawing out;
    const auto& all = s.drawing.entities();
    if (!s.control.pending.selected) {
        for (const Entity& e : all)
            out.add(Entity(e));
        return out;
    }
    for (std::size_t i : s.control.selection)
        if (i < all.size())
            out.add(Entity(all[i]));
    return out;
}

Step Write(Session& s, const std::string& bytes)
{
    ExportRecord& r = s.control.pending;
    r.written = s.control.outside && s.control.outside->writeFile(r.file, bytes);
    s.control.exports.push_back(r);
    if (!r.written) {
        s.say({"Cannot write the file \"" + r.file + "\".", "ファイル \"" + r.file + "\" を書き込めません。"});
        return EndWithFault("file not written");
    }
    return End();
}

// ---- DXFOUT ----

// A binary DXF file: the sentinel, then group codes of two bytes (little
// endian) each followed by its value: a text with its zero byte, a double of
// eight bytes, a 16-bit or 32-bit integer.
class BinaryDxf {
public:
    BinaryDxf() { out_.assign("AutoCAD Binary DXF\r\n\x1a\0", 22); }

    void text(int code, std::string_view value)
    {
        this->code(code);
        out_ += value;
        out_ += '\0';
    }
    void number(int code, double value)
    {
        this->code(code);
        raw(&value, 8);
    }
    void int32(int code, std::int32_t value)
    {
        this->code(code);
        raw(&value, 4);
    }
    void point(int code, const Point& p)
    {
        number(code, p.x);
        number(code + 10, p.y);
        number(code + 20, p.z);
    }
    std::string bytes() const { return out_; }

private:
    void code(int c)
    {
        const auto v = static_cast<std::uint16_t>(c);
        raw(&v, 2);
    }
    // Little endian, as the machines AutoCAD runs on.
    void raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            out_ += static_cast<char>(b[i]);
    }
    std::string out_;
};

std::string BinaryDxfOf(const Drawing& d)
{
    BinaryDxf b;
    b.text(0, "SECTION");
    b.text(2, "ENTITIES");
    for (const Entity& e : d.entities()) {
        switch (e.kind) {
        case Kind::Line:
            for (std::size_t i = 1; i < e.points.size(); ++i) {
                b.text(0, "LINE");
                b.text(8, "0");
                b.point(10, e.points[i - 1]);
                b.point(11, e.points[i]);
            }
            break;
        case Kind::Circle:
        case Kind::Donut:
            b.text(0, "CIRCLE");
            b.text(8, "0");
            b.point(10, e.points.front());
            b.number(40, e.kind == Kind::Donut ? e.radius2 : e.radius);
            break;
        case Kind::Text:
            b.text(0, "TEXT");
            b.text(8, "0");
            b.point(10, e.points.front());
            b.number(40, e.height);
            b.text(1, e.text);
            break;
        default:
            b.text(0, "LWPOLYLINE");
            b.text(8, "0");
            b.int32(90, static_cast<std::int32_t>(e.points.size()));
            for (const Point& p : e.points) {
                b.number(10, p.x);
                b.number(20, p.y);
            }
            break;
        }
    }
    b.text(0, "ENDSEC");
    b.text(0, "EOF");
    return b.bytes();
}

Step WriteDxf(Session& s, bool binary, int precision)
{
    s.control.pending.binary = binary;
    s.control.pending.precision = binary ? 0 : precision;
    const Drawing d = Exported(s);
    if (binary)
        return Write(s, BinaryDxfOf(d));
    std::ostringstream text;
    DxfWriter(text).write(d);
    return Write(s, text.str());
}

extern const PromptRow DxfVersionTo2000, DxfVersionToR14;

Step TakeAccuracy(Session& s, const Answer& a, const PromptRow& self, int defaultPrecision)
{
    if (a.is("Objects"))
        return StartSelection(s, self);
    if (a.is("Version") && s.control.maxDxfVersion > 0) {
        s.control.afterVersion = &self;
        return Next(s.control.maxDxfVersion >= 4 ? DxfVersionTo2000 : DxfVersionToR14);
    }
    if (a.is("Binary"))
        return WriteDxf(s, true, 0);
    if (a.empty())
        return WriteDxf(s, false, defaultPrecision);
    if (const auto places = WholeNumber(a, 16))
        return WriteDxf(s, false, *places);
    return Refuse(NeedsZeroToSixteen, "not an accuracy");
}

extern const PromptRow DxfAccuracyMdi, DxfAccuracyVersion, DxfAccuracyPlain;

Step TakeAccuracyMdi(Session& s, const Answer& a) { return TakeAccuracy(s, a, DxfAccuracyMdi, 16); }
Step TakeAccuracyVersion(Session& s, const Answer& a) { return TakeAccuracy(s, a, DxfAccuracyVersion, 16); }
Step TakeAccuracyPlain(Session& s, const Answer& a) { return TakeAccuracy(s, a, DxfAccuracyPlain, 6); }

const PromptRow DxfAccuracyMdi{"DXFOUT accuracy",
                               "Enter decimal places of accuracy (0 to 16)/Objects/Version/Binary <16>: ",
                               "精度として小数点以下の桁数を入力 (0 から 16)/オブジェクト(O)/バージョン(V)/バイナリ(B) <16>: ",
                               false, OnCancel::Discard, TakeAccuracyMdi, nullptr};
const PromptRow DxfAccuracyVersion{"DXFOUT accuracy",
                                   "Enter decimal places of accuracy (0 to 16)/Objects/Version/Binary <16>: ",
                                   "精度を入力 (0 から 16)/オブジェクト(O)/バージョン(V)/バイナリ(B) <16>: ", false,
                                   OnCancel::Discard, TakeAccuracyVersion, nullptr};
const PromptRow DxfAccuracyPlain{"DXFOUT accuracy", "Enter decimal places of accuracy (0 to 16)/Objects/Binary <6>: ",
                                 "精度を入力 (0 から 16)/オブジェクト(O)/バイナリ(B) <6>: ", false, OnCancel::Discard,
                                 TakeAccuracyPlain, nullptr};

Step TakeDxfVersion(Session& s, const Answer& a)
{
    static const char* const names[] = {"", "R12", "R13", "R14", "2000"};
    for (int v = 1; v <= s.control.maxDxfVersion; ++v) {
        if (EqualNoCase(a.text, names[v])) {
            s.control.pending.version = v;
            return Next(*s.control.afterVersion);
        }
    }
    return Refuse(InvalidOption, "not a DXF version");
}

const PromptRow DxfVersionTo2000{"DXFOUT version", "Enter DXF version [R12/R13/R14/2000] <2000>: ",
                                 "DXF のバージョンを入力 [R12/R13/R14/2000] <2000>: ", false, OnCancel::Discard,
                                 TakeDxfVersion, nullptr};
const PromptRow DxfVersionToR14{"DXFOUT version", "Enter DXF version [R12/R13/R14] <R14>: ",
                                "DXF のバージョンを入力 [R12/R13/R14] <R14>: ", false, OnCancel::Discard,
                                TakeDxfVersion, nullptr};

Step DxfFileNamed(Session& s, const Answer& a)
{
    std::string file = Unquoted(a.text);
    if (file.empty())
        return Refuse(FileNameRequired, "no file name");
    s.control.pending.kind = ExportRecord::Kind::Dxf;
    s.control.pending.file = std::move(file);
    if (s.control.mdi)
        return Next(DxfAccuracyMdi);
    return Next(s.control.maxDxfVersion > 0 ? DxfAccuracyVersion : DxfAccuracyPlain);
}

const PromptRow DxfFile{"DXFOUT file", "Enter file name <Drawing1.dxf>: ", "ファイル名を入力 <Drawing1.dxf>: ", true,
                        OnCancel::Discard, TakeFile<DxfDialog, DxfFileNamed>, nullptr};

Step StartDxfout(Session& s) { return AskFile(s, DxfFile, DxfDialog(), DxfFileNamed); }

// ---- ATTEXT ----

extern const PromptRow AttTemplate, AttOutput;
Step AttTemplateNamed(Session& s, const Answer& a);
Step AttOutputNamed(Session& s, const Answer& a);

Step AskTemplate(Session& s) { return AskFile(s, AttTemplate, TemplateDialog(), AttTemplateNamed); }
Step AskExtract(Session& s) { return AskFile(s, AttOutput, ExtractDialog(), AttOutputNamed); }

Step TakeAttFormat(Session& s, const Answer& a, const PromptRow& self, bool commandLine)
{
    if (!commandLine)
        return OpenDialog(s, {{"Attribute Extraction", "属性書き出し"}, DialogKind::Other, {}});
    if (a.is("Objects"))
        return StartSelection(s, self);
    if (a.empty() || a.is("Cdf")) {
        s.control.pending.kind = ExportRecord::Kind::Cdf;
        return AskTemplate(s);
    }
    if (a.is("Sdf")) {
        s.control.pending.kind = ExportRecord::Kind::Sdf;
        return AskTemplate(s);
    }
    if (a.is("Dxf")) {
        s.control.pending.kind = ExportRecord::Kind::Dxx;
        return AskExtract(s);
    }
    return Refuse(InvalidOption, "not an extract format");
}

extern const PromptRow AttFormatPlain, AttFormatDash;

// ATTEXT is the command-line form except on the multiple-document releases,
// whose ATTEXT is a dialog; -ATTEXT is the command-line form everywhere.
Step TakeAttFormatPlain(Session& s, const Answer& a) { return TakeAttFormat(s, a, AttFormatPlain, !s.control.mdi); }
Step TakeAttFormatDash(Session& s, const Answer& a) { return TakeAttFormat(s, a, AttFormatDash, true); }

const PromptRow AttFormatPlain{"ATTEXT format", "CDF, SDF or DXF Attribute extract (or Objects)? <C>: ",
                               "属性の書き出し形式 CDF, SDF, DXF (またはオブジェクト(O))? <C>: ", false,
                               OnCancel::Discard, TakeAttFormatPlain, nullptr};
const PromptRow AttFormatDash{"-ATTEXT format", "CDF, SDF or DXF Attribute extract (or Objects)? <C>: ",
                              "属性の書き出し形式 CDF, SDF, DXF (またはオブジェクト(O))? <C>: ", false,
                              OnCancel::Discard, TakeAttFormatDash, nullptr};

Step AttTemplateNamed(Session& s, const Answer& a)
{
    const std::string file = Unquoted(a.text);
    if (file.empty())
        return Refuse(FileNameRequired, "no file name");
    std::string bytes;
    if (!s.control.outside || !s.control.outside->readFile(file, &bytes)) {
        s.say({"Cannot open the template file \"" + file + "\".",
               "テンプレート ファイル \"" + file + "\" を開けません。"});
        return EndWithFault("template not found");
    }
    if (!ParseTemplate(bytes)) {
        s.say({"** Invalid field definition **", "** フィールドの指定が無効です **"});
        return EndWithFault("template not valid");
    }
    s.control.pending.templateFile = file;
    return AskExtract(s);
}

Step AttOutputNamed(Session& s, const Answer& a)
{
    std::string file = Unquoted(a.text);
    if (file.empty())
        return Refuse(FileNameRequired, "no file name");
    s.control.pending.file = std::move(file);
    // The stand-in's drawings hold no block with attributes, so every extract
    // has no record: an empty CDF or SDF file, a DXX file without entities.
    std::string bytes;
    if (s.control.pending.kind == ExportRecord::Kind::Dxx)
        bytes = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    const Step step = Write(s, bytes);
    if (s.control.exports.back().written)
        s.say({"0 records in extract file.", "書き出しファイルのレコード数: 0"});
    return step;
}

const PromptRow AttTemplate{"ATTEXT template", "Enter template file name <Drawing1.txt>: ",
                            "テンプレート ファイル名を入力 <Drawing1.txt>: ", true, OnCancel::Discard,
                            TakeFile<TemplateDialog, AttTemplateNamed>, nullptr};
const PromptRow AttOutput{"ATTEXT file", "Enter extract file name <Drawing1.txt>: ",
                          "書き出しファイル名を入力 <Drawing1.txt>: ", true, OnCancel::Discard,
                          TakeFile<ExtractDialog, AttOutputNamed>, nullptr};

// ---- SCRIPT ----

Step ScriptFileNamed(Session& s, const Answer& a)
{
    const std::string file = Unquoted(a.text);
    if (file.empty())
        return Refuse(FileNameRequired, "no file name");
    std::string bytes;
    if (!s.control.outside || !s.control.outside->readFile(file, &bytes)) {
        s.say({"Cannot open the script file \"" + file + "\".", "スクリプト ファイル \"" + file + "\" を開けません。"});
        return EndWithFault("script not found");
    }
    for (std::string& line : ScriptLines(bytes))
        s.control.scriptLines.push_back(std::move(line));
    return End();
}

const PromptRow ScriptFile{"SCRIPT file", "Enter script file name <Drawing1.scr>: ",
                           "スクリプト ファイル名を入力 <Drawing1.scr>: ", true, OnCancel::Discard,
                           TakeFile<ScriptDialog, ScriptFileNamed>, nullptr};

// (Typed transparently, 'SCRIPT asks on the command line, and its dialog
// opens at the answer.)
Step StartScript(Session& s) { return AskFile(s, ScriptFile, ScriptDialog(), ScriptFileNamed); }

// ---- SAVEAS, QSAVE, QUIT ----

// The stand-in keeps its drawings as DXF text under whatever name it is
// given.
Step SaveDrawingTo(Session& s, const std::string& file)
{
    std::ostringstream text;
    DxfWriter(text).write(s.drawing);
    if (!s.control.outside || !s.control.outside->writeFile(file, text.str())) {
        s.say({"Cannot write the file \"" + file + "\".", "ファイル \"" + file + "\" を書き込めません。"});
        return EndWithFault("drawing not saved");
    }
    s.control.drawingFile = file;
    s.control.savedEntities = s.drawing.entities().size();
    s.control.saves.push_back(file);
    return End();
}

extern const PromptRow SaveAsFile, SaveAsReplace;
Step SaveAsFileNamed(Session& s, const Answer& a);

Step AskSaveAsFile(Session& s) { return AskFile(s, SaveAsFile, SaveAsDialog(), SaveAsFileNamed); }

Step TakeSaveAsFormat(Session& s, const Answer& a)
{
    if (a.empty() || a.is("R14") || a.is("2000") || a.is("Standards") || a.is("DXF") || a.is("Template"))
        return AskSaveAsFile(s);
    return Refuse(InvalidOption, "not a file format");
}

Step SaveAsFileNamed(Session& s, const Answer& a)
{
    std::string file = Unquoted(a.text);
    if (file.empty())
        return Refuse(FileNameRequired, "no file name");
    std::string old;
    if (s.control.outside && s.control.outside->readFile(file, &old)) {
        s.control.saveName = std::move(file);
        return Next(SaveAsReplace);
    }
    return SaveDrawingTo(s, file);
}

Step TakeSaveAsReplace(Session& s, const Answer& a)
{
    if (a.is("Yes"))
        return SaveDrawingTo(s, s.control.saveName);
    if (a.empty() || a.is("No"))
        return End();
    return Refuse(InvalidOption, "not yes or no");
}

const PromptRow SaveAsFormat{"SAVEAS format", "Enter file format [R14/2000/Standards/DXF/Template] <2000>: ",
                             "ファイル形式を入力 [R14/2000/標準(S)/DXF/テンプレート(T)] <2000>: ", false,
                             OnCancel::Discard, TakeSaveAsFormat, nullptr};
const PromptRow SaveAsFile{"SAVEAS file", "Save drawing as <Drawing1.dwg>: ", "図面に名前を付けて保存 <Drawing1.dwg>: ",
                           true, OnCancel::Discard, TakeFile<SaveAsDialog, SaveAsFileNamed>, nullptr};
const PromptRow SaveAsReplace{"SAVEAS replace", "A drawing with this name already exists. Replace it? <N>: ",
                              "同じ名前の図面が既にあります。置き換えますか? <N>: ", false, OnCancel::Discard,
                              TakeSaveAsReplace, nullptr};

// The format is asked on the command line; AutoCAD's dialog has it beside
// the name.
Step StartSaveAs(Session& s)
{
    if (s.control.fileFormatPrompt && s.control.filedia == 0)
        return Next(SaveAsFormat);
    return AskSaveAsFile(s);
}

// A named drawing is saved at once; an untitled one is named first.
Step StartQsave(Session& s)
{
    if (s.control.drawingFile.empty())
        return AskSaveAsFile(s);
    return SaveDrawingTo(s, s.control.drawingFile);
}

Step TakeQuitDiscard(Session& s, const Answer& a)
{
    if (a.is("Yes")) {
        s.control.quitWanted = true;
        return End();
    }
    if (a.empty() || a.is("No"))
        return End();
    return Refuse(InvalidOption, "not yes or no");
}

const PromptRow QuitDiscard{"QUIT discard", "Really want to discard all changes to drawing? <N>: ",
                            "図面への変更をすべて破棄しますか? <N>: ", false, OnCancel::Discard, TakeQuitDiscard,
                            nullptr};

// A drawing changed since its last save is not given up without asking.
Step StartQuit(Session& s)
{
    if (s.drawing.entities().size() != s.control.savedEntities)
        return Next(QuitDiscard);
    s.control.quitWanted = true;
    return End();
}

// ---- ID ----

Step TakeIdPoint(Session& s, const Answer& a)
{
    if (a.empty())
        return End();
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    s.control.lastPoint = *p;
    const int n = s.control.luprec;
    const std::string text =
        "X = " + ShownFixed(p->x, n) + "     Y = " + ShownFixed(p->y, n) + "     Z = " + ShownFixed(p->z, n);
    s.say({text, text});
    return End();
}

const PromptRow IdPoint{"ID point", "Specify point: ", "点を指定: ", false, OnCancel::Discard, TakeIdPoint, nullptr};

// ---- the system variables ----

Shown Whole(int value) { return {Shown::Form::Whole, static_cast<double>(value)}; }

Shown CurrentFiledia(const Session& s) { return Whole(s.control.filedia); }
Shown CurrentLuprec(const Session& s) { return Whole(s.control.luprec); }
Shown CurrentLastPoint(const Session& s)
{
    const Point& p = s.control.lastPoint;
    return {Shown::Form::Point, p.x, p.y, p.z, static_cast<std::uint8_t>(s.control.luprec)};
}
// The stand-in's drawings have the one layer "0", which shows as the number.
Shown CurrentLayer(const Session&) { return Whole(0); }
Shown CurrentTitled(const Session&) { return Whole(0); }

Step SetFiledia(Session& s, const Answer& a)
{
    const auto v = WholeNumber(a, 1);
    if (!v)
        return Refuse(NeedsZeroOrOne, "not 0 or 1");
    s.control.filedia = *v;
    return End();
}

Step SetLuprec(Session& s, const Answer& a)
{
    const auto v = WholeNumber(a, 8);
    if (!v)
        return Refuse(NeedsZeroToEight, "not a precision");
    s.control.luprec = *v;
    return End();
}

Step SetLastPoint(Session& s, const Answer& a)
{
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    s.control.lastPoint = *p;
    return End();
}

// The stand-in's drawings have the one layer "0".
Step SetLayer(Session&, const Answer& a)
{
    if (Unquoted(a.text) != "0")
        return Refuse(NoSuchLayer, "no such layer");
    return End();
}

const VariableRow VariableRows[] = {
    {"FILEDIA", CurrentFiledia, SetFiledia},     {"LUPREC", CurrentLuprec, SetLuprec},
    {"LASTPOINT", CurrentLastPoint, SetLastPoint}, {"CLAYER", CurrentLayer, SetLayer},
    {"DWGTITLED", CurrentTitled, nullptr},
};

// ---- the table ----

const CommandRow CommandRows[] = {
    {"ID", {}, &IdPoint},
    {"DXFOUT", {}, &DxfFile, StartDxfout},
    {"ATTEXT", {}, &AttFormatPlain},
    {"-ATTEXT", {}, &AttFormatDash},
    {"SCRIPT", {}, &ScriptFile, StartScript},
    {"SAVEAS", {}, &SaveAsFile, StartSaveAs},
    {"QSAVE", {}, &SaveAsFile, StartQsave},
    {"QUIT", {}, &QuitDiscard, StartQuit},
};

}  // namespace

std::span<const CommandRow> ControlCommands() { return CommandRows; }

std::span<const VariableRow> ControlVariables() { return VariableRows; }

bool IsTransparentCommand(const CommandRow& row) { return &row == &CommandRows[4]; }

Said ReadOnlyMessage(const VariableRow& row, const Session& s)
{
    const std::string head = std::string(row.name) + " = " + (row.current ? ShownValue(row.current(s)) : "");
    return {head + " (read only)", head + " (読み込み専用)"};
}

bool TakesPoint(std::string_view promptName)
{
    // The prompts whose answer is a point, or a size given by a point.
    static constexpr std::string_view PointPrompts[] = {
        "ID point", "LINE first point", "LINE next point", "CIRCLE centre", "CIRCLE radius", "CIRCLE diameter",
        "ELLIPSE axis end or centre", "ELLIPSE other end of axis", "ELLIPSE centre", "ELLIPSE axis end",
        "ELLIPSE other axis", "RECTANG first corner", "RECTANG other corner", "DTEXT start point",
        "PLINE start point", "PLINE next point", "DONUT centre",
    };
    return std::find(std::begin(PointPrompts), std::end(PointPrompts), promptName) != std::end(PointPrompts);
}

bool WaitsForUser(std::string_view promptName)
{
    if (promptName == "ID point" || promptName == "select objects")
        return true;
    // The prompts of the drawing commands, where the user picks or types.
    const std::string_view command = promptName.substr(0, promptName.find(' '));
    for (const CommandRow& row : DrawCommands())
        if (command == row.name)
            return true;
    return false;
}

}  // namespace acad
