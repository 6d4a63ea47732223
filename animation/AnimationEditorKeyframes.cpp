/*
 * Turns timeline tool-bar actions into calls on the keyframe editor: adding keys of each kind at
 * the current time, the fade and hotspot effects, shifting keys through an update command, and
 * removing keys. Each call into the editor is guarded by a validity check, so with no editor these
 * methods do nothing. Adding comes in pairs: a doAdd method creates keys for the selection and
 * leaves the batch open, and the public add method calls it and then endCallAddKeyframe, so
 * several kinds can be created before one closing call. Removals likewise finish with
 * endCallRemoveKeyframe.
 */
#include "animation/AnimationEditorUI.h"

#include "common/Prompts.h"
#include "dialogs/SystemSetting.h"
#include "vantor/animation/UpdateKeyFrameCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/model/Model.h"

// Keyframe edits: adding keys at the current time, effects, moving and removing them.

namespace Vantor {

void AnimationEditorUI::moveKeyframes(const AnimationKeyframePtrList& keys, float offset)
{
    if (!keyframeEditor.valid())
        return;
    // The command gets the keys before the shift and again after it, so it holds both states of
    // the same keys; changing the order would give it two copies of one state.
    auto command = std::make_shared<UpdateKeyFrameCommand>();
    command->setAnimationEditor(keyframeEditor);
    command->beginUpdateKeyFrameCommand(keys);
    keyframeEditor->updateKeyframesByOffset(keys, offset);
    command->endUpdateKeyFrameCommand(keys);
    // With a command manager the command is handed to it; without one it is executed directly.
    if (auto commands = keyframeEditor->GetCommandManager())
        commands->DoCommand(command);
    else
        command->Execute();
}

void AnimationEditorUI::removeCameraKeyframes()
{
    if (!keyframeEditor.valid())
        return;
    const AnimationKeyframePtrList keys = keyframeEditor->getKeyframes(int(AKT_Camera));
    if (!keys.empty())
        keyframeEditor->removeKeyframes(keys);
    // Called even when there were no camera keys, so the editor is told a removal pass ended
    // either way.
    keyframeEditor->endCallRemoveKeyframe();
}

void AnimationEditorUI::removeAllKeyframs()
{
    if (!keyframeEditor.valid())
        return;
    keyframeEditor->removeKeyframes(keyframeEditor->getAllKeyframes());
    keyframeEditor->endCallRemoveKeyframe();
}

// Time at which all selection-based keys are created; 0 when there is no editor.
float AnimationEditorUI::t() const
{
    return keyframeEditor.valid() ? keyframeEditor->getCurrentKeyframeTime() : 0.0f;
}

void AnimationEditorUI::autoKeyMode(bool on)
{
    if (keyframeEditor.valid())
        keyframeEditor->setAutokeyMode(on);
}

void AnimationEditorUI::addKeyframe()
{
    if (!keyframeEditor.valid())
        return;
    // Five kinds of key for the current selection, then one closing call for the whole batch.
    keyframeEditor->getOrCreateTransformKeyframeBySelection(t());
    keyframeEditor->getOrCreateMaterialKeyframeBySelection(t());
    keyframeEditor->getOrCreateTransparentKeyframeBySelection(t());
    keyframeEditor->getOrCreateCameraKeyframeBySelection(t());
    keyframeEditor->getOrCreateVisibilityKeyframeBySelection(t());
    keyframeEditor->endCallAddKeyframe();
}

void AnimationEditorUI::addView()
{
    if (!keyframeEditor.valid())
        return;
    // Collects every descendant model under the top model; with no top model the list stays empty
    // and only annotation nodes and the camera get keys.
    Model::NodeList models;
    if (osg::ref_ptr<Model> top = keyframeEditor->getTopModel())
        Model::getAllChildrenModels(top.get(), models);
    // Only when the info setting is on and the model count exceeds viewKeyframeModelLimit does the
    // user get a confirmation with a don't-ask-again box.
    if (systemSettings && systemSettings->infoShow() && int(models.size()) > viewKeyframeModelLimit) {
        bool dontAsk = false;
        const bool ok = Prompts::get().confirmWithCheckBox(
            nullptr, tr("提示"), tr("模型较复杂，添加视图将会花费较长时间，是否继续？"), tr("不再提示"), &dontAsk);
        // The checkbox turns the setting off whether the user goes on or cancels.
        if (dontAsk)
            systemSettings->setInfoShow(false);
        if (!ok)
            return;
    }
    // Keys are created with batchUpdate true for each node; the single endCallAddKeyframe at the
    // end closes the batch.
    auto keyAll = [this](osg::Node* node) {
        addNodePositionKeyframe(node, true);
        addNodeMatrialKeyframe(node, true);
        addNodeTransparentKeyframe(node, true);
        addNodeVisibilityKeyframe(node, true);
    };
    for (const auto& model : models)
        keyAll(model.get());
    // Note, measure and section nodes get the same four kinds of key as the models.
    for (const NodePtrList& list : {keyframeEditor->getNoteNodes(), keyframeEditor->getMeasureNodes(),
                                    keyframeEditor->getSectionNodes()})
        for (const auto& node : list)
            keyAll(node.get());
    keyframeEditor->getOrCreateCameraKeyframeBySelection(t());
    keyframeEditor->endCallAddKeyframe();
}

void AnimationEditorUI::addPositionKeyframe()
{
    doAddPositionKeyframe();
    endCallAddKeyframe();
}

void AnimationEditorUI::doAddPositionKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateTransformKeyframeBySelection(t());
}

void AnimationEditorUI::addNodePositionKeyframe(NodePtr node, bool batchUpdate)
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateTransformKeyframeByNode(node.get(), t(), batchUpdate);
}

void AnimationEditorUI::addCameraKeyframe()
{
    doAddCameraKeyframe();
    endCallAddKeyframe();
}

void AnimationEditorUI::doAddCameraKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateCameraKeyframeBySelection(t());
}

void AnimationEditorUI::endCallAddKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->endCallAddKeyframe();
}

void AnimationEditorUI::addMatrialKeyframe()
{
    doAddMatrialKeyframe();
    endCallAddKeyframe();
}

void AnimationEditorUI::doAddMatrialKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateMaterialKeyframeBySelection(t());
}

void AnimationEditorUI::addNodeMatrialKeyframe(NodePtr node, bool batchUpdate)
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateMaterialKeyframeByNode(node.get(), t(), batchUpdate);
}

void AnimationEditorUI::addTransparentKeyframe()
{
    doAddTransparentKeyframe();
    endCallAddKeyframe();
}

void AnimationEditorUI::doAddTransparentKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateTransparentKeyframeBySelection(t());
}

void AnimationEditorUI::addVisibilityKeyframe()
{
    doAddVisibilityKeyframe();
    endCallAddKeyframe();
}

void AnimationEditorUI::addNodeVisibilityKeyframe(NodePtr node, bool batchUpdate)
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateVisibilityKeyframe(node.get(), t(), batchUpdate);
}

void AnimationEditorUI::doAddVisibilityKeyframe()
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateVisibilityKeyframeBySelection(t());
}

void AnimationEditorUI::addNodeTransparentKeyframe(NodePtr node, bool batchUpdate)
{
    if (keyframeEditor.valid())
        keyframeEditor->getOrCreateTransparentKeyframeByNode(node.get(), t(), batchUpdate);
}

void AnimationEditorUI::fadeInKeyframe()
{
    // Uses currentTime rather than t(), and only acts past 0.3.
    if (keyframeEditor.valid() && currentTime > 0.3f) {
        keyframeEditor->getorCreateFadeInKeyframeBySelection(currentTime);
        keyframeEditor->endCallAddKeyframe();
    }
}

void AnimationEditorUI::fadeOutKeyframe()
{
    if (keyframeEditor.valid() && currentTime > 0.0f) {
        keyframeEditor->getorCreateFadeOutKeyframeBySelection(currentTime);
        keyframeEditor->endCallAddKeyframe();
    }
}

void AnimationEditorUI::hotSpotsKeyframe()
{
    // The hotspot needs a 0.1 margin at both ends: with timelineMaximum 30 it is accepted only for
    // times in (0.1, 29.9).
    if (keyframeEditor.valid() && currentTime > 0.1f && currentTime < timelineMaximum - 0.1f) {
        keyframeEditor->getorCreateHotspotKeyframeBySelection(currentTime);
        keyframeEditor->endCallAddKeyframe();
    }
}

void AnimationEditorUI::isSelectedNodeShow(bool on)
{
    if (keyframeEditor.valid())
        keyframeEditor->setSelectedNodeMode(on);
}

void AnimationEditorUI::removeItems()
{
    if (!keyframeEditor.valid())
        return;
    // Removes the keyframes behind the markers inside the rubber band, then closes the removal
    // pass.
    keyframeEditor->removeKeyframes(getSelectedKeyframes());
    keyframeEditor->endCallRemoveKeyframe();
}

} // namespace Vantor
