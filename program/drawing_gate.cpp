#include "program/drawing_gate.h"

#include "forms/form.h"
#include "program/acad_control.h"
#include "program/pick_controls.h"

namespace kvt {

namespace {

// The shared control while its form is loaded; asking never loads the form
// (its Load shows other forms).
acadhost::Control* LoadedSharedControl()
{
    for (forms::Form* form : forms::loadedForms())
        if (auto* holder = dynamic_cast<AcadControlHolder*>(form))
            return holder->sharedAcadControl();
    return nullptr;
}

// AutoCAD LT's command line when the shared control reads it elsewhere than
// at the idle prompt; empty when it is there, or cannot be read.
std::string BusyCommandLine()
{
    acadhost::Control* control = LoadedSharedControl();
    if (!control)
        return {};
    try {
        if (control->IsCmdWait())
            return {};
        return control->GetCmdLine();
    } catch (const acadhost::ControlError&) {
        return {};
    }
}

// Whether the AutoCAD LT the shared control is attached to has stopped
// answering; an AutoCAD LT the control cannot speak of keeps no drawing back.
bool AcadLtStoppedAnswering()
{
    acadhost::Control* control = LoadedSharedControl();
    return control && acadhost::AcadStoppedAnswering(*control);
}

const char* const kNothingSent = "AutoCAD LT へは何も送っていません。";

}  // namespace

std::vector<std::string> WaitingPickForms()
{
    std::vector<std::string> names;
    for (forms::Form* form : forms::loadedForms())
        if (const auto* pick = dynamic_cast<const PickForm*>(form); pick && pick->pickWaits())
            names.push_back(form->windowTitle().toStdString());
    return names;
}

std::string PickWaitsMessage(const std::vector<std::string>& forms, std::string_view what)
{
    std::string names;
    for (const std::string& name : forms)
        names += (names.empty() ? "「" : "、「") + name + "」";
    return names + "が AutoCAD LT で点の指定を待っているため、" + std::string(what) + "は作図しませんでした。" +
           kNothingSent + "\nAutoCAD LT のウィンドウで Esc を押して点の指定を終えてから、もう一度作図してください。";
}

std::string CommandLineBusyMessage(std::string_view line, std::string_view what)
{
    return "AutoCAD LT のコマンドラインが「" + std::string(line) + "」で、次のコマンドを受け付ける状態にないため、" +
           std::string(what) + "は作図しませんでした。" + kNothingSent +
           "\nAutoCAD LT のウィンドウで Esc を押して実行中のコマンドを終えてから、もう一度作図してください。";
}

std::string NotAnsweringMessage(std::string_view what)
{
    return "AutoCAD LT が応答しないため、" + std::string(what) + "は作図しませんでした。" + kNothingSent +
           "\nAutoCAD LT が応答するのを待つか、AutoCAD LT を終了して起動し直してから、もう一度作図してください。";
}

std::string DrawingRefusal(std::string_view what)
{
    // Nothing else it waits for can end while it does not answer.
    if (AcadLtStoppedAnswering())
        return NotAnsweringMessage(what);
    if (const std::vector<std::string> waiting = WaitingPickForms(); !waiting.empty())
        return PickWaitsMessage(waiting, what);
    if (const std::string line = BusyCommandLine(); !line.empty())
        return CommandLineBusyMessage(line, what);
    return {};
}

}  // namespace kvt
