/*
 * Draws the controller's stack of modals as nested ImGui popups, going from the outermost to the
 * innermost by recursion. Each level opens its popup, draws the body that fits the modal's kind,
 * and draws the next level before it ends its own popup. The bodies here neither save nor open
 * anything: a button hands a number to ViewModal::answer, and whoever put up the modal acts on it.
 * Two flags carry over between frames: innerPopup_ reports a list or picker open over the
 * innermost dialog, and closeInnerPopup_ asks for it to be closed.
 */
#include "hostsim/view/view_dialog_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <string>
#include <vector>

#include "hostsim/services/panels.h"
#include "hostsim/view/view_controller.h"
#include "hostsim/view/view_files.h"
#include "hostsim/view/view_panel_dialog.h"
#include "hostsim/view/view_widgets.h"

namespace hostsim {

void ViewDialogWidgets::draw(int width, int height) {
    drawModal(0, width, height);
}

void ViewDialogWidgets::drawModal(size_t depth, int width, int height) {
    const std::vector<ViewModal *> &modals = ctl_.modals();
    if (depth >= modals.size()) return;
    ViewModal &m = *modals[depth];
    // Indexed by m.kind, so the entries must keep the order of ViewModal::Kind.
    static const char *const titles[] = {"", "Message", "Open scene", "Save scene as",
                                         "Unsaved changes"};
    std::string title = m.kind == ViewModal::PANEL ? latin1ToUtf8(m.panel->title)
                        : m.kind == ViewModal::MESSAGE && !m.message.title.empty()
                            ? latin1ToUtf8(m.message.title)
                            : std::string(titles[m.kind]);
    // ImGui takes the popup's identity from ### onwards: serial 7 is ###modal7 whatever title it
    // shows, so two dialogs with the same title stay apart.
    title += "###modal" + std::to_string(m.serial);
    if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
    const ImVec2 centre(width / 2.0f, height / 2.0f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(
            title.c_str(), nullptr,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        const bool innermost = depth + 1 == modals.size();
        if (innermost && closeInnerPopup_) {
            // Done before the body is drawn, and only at the innermost level; the request stays
            // set until that level is reached.
            ImGui::ClosePopupsOverWindow(ImGui::GetCurrentWindow(), true);
            closeInnerPopup_ = false;
        }
        switch (m.kind) {
            case ViewModal::PANEL:
                panel_.draw(m);
                break;
            case ViewModal::MESSAGE:
                drawMessage(m);
                break;
            case ViewModal::OPEN:
            case ViewModal::SAVE_AS:
                drawPathPrompt(m);
                break;
            case ViewModal::CLOSE:
                drawCloseQuestion(m);
                break;
        }
        // Without the any-level flag this counts only popups above the current one, so the dialog
        // itself does not make it true. It has to be asked inside this popup, after the body had
        // its chance to open a list.
        if (innermost) innerPopup_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        if (m.done) ImGui::CloseCurrentPopup();
        // Still between Begin and End: opened from outside this popup, the next dialog would
        // replace it instead of lying on top of it.
        drawModal(depth + 1, width, height);
        ImGui::EndPopup();
    }
}

void ViewDialogWidgets::drawMessage(ViewModal &m) {
    const MessageRecord &msg = m.message;
    if (msg.kind == "error") ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "Error");
    if (msg.kind == "warning") ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "Warning");
    // An empty line that is not null still takes up a row. Unformatted, so a percent sign in the
    // message is shown as it is.
    if (!msg.line1Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line1).c_str());
    if (!msg.line2Null) ImGui::TextUnformatted(latin1ToUtf8(msg.line2).c_str());
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(80 * scale_, 0))) {
        m.answer(1);
    }
    widgets_.track("message/OK");
    if (msg.kind == "okCancel") {
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
            m.answer(0);
        }
        widgets_.track("message/Cancel");
    }
}

void ViewDialogWidgets::drawPathPrompt(ViewModal &m) {
    ImGui::TextUnformatted(m.kind == ViewModal::OPEN ? "Scene file or rig to open:"
                                                     : "Save the scene to:");
    if (m.kind == ViewModal::OPEN && ctl_.modified())
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "The changes not saved will be lost.");
    // The folder of the name typed so far: its folders and scene files. A
    // click on a folder goes into it, one on a file takes its name; a
    // double click on a file opens or saves at once.
    const std::string folder = folderOf(m.path);
    ImGui::TextDisabled("%s", folder.c_str());
    if (ImGui::BeginListBox("##files",
                            ImVec2(420 * scale_, 8 * ImGui::GetTextLineHeightWithSpacing()))) {
        // The row number is the ImGui id, so an entry's name cannot clash with another widget's
        // id.
        int row = 0;
        for (const FolderEntry &e : sceneFolder(folder, m.kind == ViewModal::OPEN)) {
            ImGui::PushID(row);
            const std::string shown = e.folder ? e.name + "/" : e.name;
            // The parent entry is worked out, not joined on: from /a/b it leads to /a rather than
            // to /a/b/..
            const std::string full = e.name == ".." ? parentOf(folder) : joinPath(folder, e.name);
            if (ImGui::Selectable(shown.c_str(), !e.folder && full == m.path,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                // The slash at the end makes folderOf return the folder itself at the next frame:
                // /rigs/ lists /rigs, while /rigs would list its parent.
                m.path = e.folder ? full + "/" : full;
                if (!e.folder && ImGui::IsMouseDoubleClicked(0)) {
                    m.answer(1);
                }
            }
            widgets_.track("prompt/file " + shown);
            ImGui::PopID();
            ++row;
        }
        ImGui::EndListBox();
    }
    widgets_.track("prompt/files");
    ImGui::SetNextItemWidth(420 * scale_);
    // Only in the first frame, and just before the text field it is meant for; asked for in every
    // frame it would keep taking the focus back.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    // Drawn before the button test below, whose || would otherwise skip the field in the frame the
    // button is clicked.
    const bool entered = ImGui::InputText("##path", &m.path, ImGuiInputTextFlags_EnterReturnsTrue);
    widgets_.track("prompt/path");
    if (!m.problem.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", m.problem.c_str());
    if (ImGui::Button(m.kind == ViewModal::OPEN ? "Open" : "Save", ImVec2(80 * scale_, 0)) ||
        entered) {
        m.answer(1);
    }
    widgets_.track("prompt/OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
        m.answer(0);
    }
    widgets_.track("prompt/Cancel");
}

// The text of m.before ends the sentence: "closing" gives "Save them before closing?". The answers
// are the CLOSE_ values that ViewFileActions::askToSave tests.
void ViewDialogWidgets::drawCloseQuestion(ViewModal &m) {
    ImGui::TextUnformatted("The scene has changes that are not saved.");
    ImGui::TextUnformatted(("Save them before " + m.before + "?").c_str());
    if (ImGui::Button("Save", ImVec2(80 * scale_, 0))) {
        m.answer(CLOSE_SAVE);
    }
    widgets_.track("close/Save");
    ImGui::SameLine();
    if (ImGui::Button("Don't save", ImVec2(90 * scale_, 0))) {
        m.answer(CLOSE_DISCARD);
    }
    widgets_.track("close/Discard");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80 * scale_, 0))) {
        m.answer(CLOSE_CANCEL);
    }
    widgets_.track("close/Cancel");
}

}  // namespace hostsim
