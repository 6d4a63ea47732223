// The ribbon pages: one row per action, in page order.

#include "app/MainWindow.h"
#include "app/MainWindowListeners.h"
#include "vantor/walker/WalkerManipulator.h"

#include "ribbon/RibbonActionRow.h"
#include "view/PickingHandler.h"
#include "view/SceneView.h"
#include "app/MainWindowListeners.h"
#include "vantor/effect/EffectManager.h"

#include "ribbonbar/SARibbonCategory.h"
#include "ribbonbar/SARibbonPannel.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Each row gives a group label, the key of an action and, optionally, a MainWindow member that
// builds the action's menu. QT_TRANSLATE_NOOP marks each label under the MainWindow context, so
// translation tools extract it while the array keeps the source text. Rows that share a label sit
// next to each other, and keys are matched as written, case and spaces included.
const RibbonActionRow kHomePage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Home"), "Basic_Home"},
    {QT_TRANSLATE_NOOP("MainWindow", "Appearance"), "Basic_Pattern", &MainWindow::initRenderModeMenu},
    {QT_TRANSLATE_NOOP("MainWindow", "Appearance"), "Basic_NodeColor"},
    {QT_TRANSLATE_NOOP("MainWindow", "Appearance"), "Basic_Transparency", &MainWindow::initTransparencyMenu},
    {QT_TRANSLATE_NOOP("MainWindow", "Appearance"), "Basic_Perspective"},
    {QT_TRANSLATE_NOOP("MainWindow", "navigation"), "Basic_Rotation"},
    {QT_TRANSLATE_NOOP("MainWindow", "navigation"), "Basic_Translation"},
    {QT_TRANSLATE_NOOP("MainWindow", "navigation"), "Basic_Zoom"},
    {QT_TRANSLATE_NOOP("MainWindow", "navigation"), "Basic_Adapt"},
    {QT_TRANSLATE_NOOP("MainWindow", "navigation"), "Basic_FullScreen"},
    {QT_TRANSLATE_NOOP("MainWindow", "show/hide"), "Basic_Hide"},
    {QT_TRANSLATE_NOOP("MainWindow", "show/hide"), "Basic_Isolation"},
    {QT_TRANSLATE_NOOP("MainWindow", "show/hide"), "Basic_Show"},
    {QT_TRANSLATE_NOOP("MainWindow", "ViewDirection"), "Basic_ViewDirection", &MainWindow::initViewDirectionMenu},
    {QT_TRANSLATE_NOOP("MainWindow", "Selection"), "Basic_Selection"},
    {QT_TRANSLATE_NOOP("MainWindow", "Take snapShot"), "Basic_snapShot"},
    {QT_TRANSLATE_NOOP("MainWindow", "Take snapShot"), "Basic_Screenshot"},
    {QT_TRANSLATE_NOOP("MainWindow", "Take snapShot"), "Basic_Poster"},
    {QT_TRANSLATE_NOOP("MainWindow", "Window"), "Basic_Window", &MainWindow::initWindowMenu},
};

// Only the first Direction row builds a menu, through initBasicViewMenu.
const RibbonActionRow kViewPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Direction"), "Basic_Basicview", &MainWindow::initBasicViewMenu},
    {QT_TRANSLATE_NOOP("MainWindow", "Direction"), "Basic_Axisview"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit"), "Basic_Add"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit"), "Basic_Delete"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit"), "Basic_Update"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit"), "Basic_Lastview"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit"), "Basic_Nextview"},
};

// The last three keys are the ones MainWindowWalkCommandListener re-checks when the walker
// changes, so their check marks follow changes made outside the ribbon.
const RibbonActionRow kRoamPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Model"), "Roam_Roam"},
    {QT_TRANSLATE_NOOP("MainWindow", "Model"), "Roam_Thirdperson"},
    {QT_TRANSLATE_NOOP("MainWindow", "Model"), "Roam_Gravitymodel"},
    {QT_TRANSLATE_NOOP("MainWindow", "Model"), "Roam_Obstacles"},
};

// Only the measurement rows and the 3D note row on this page give a fourth field, set to true;
// every other table leaves it out.
const RibbonActionRow kReviewPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Measure"), "Measure_Distances", &MainWindow::initDistanceMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Measure"), "Measure_Angles", &MainWindow::initAngleMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Measure"), "Measure_Length", &MainWindow::initLengthMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Measure"), "Measure_Diameter", &MainWindow::initDiameterMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Measure"), "Measure_MeasureProperty", &MainWindow::initMeasurePropertyMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Notations"), "Note_Newbuilt"},
    {QT_TRANSLATE_NOOP("MainWindow", "Notations"), "3DNote_3DNote", &MainWindow::initNoteMenu, true},
    {QT_TRANSLATE_NOOP("MainWindow", "Notations"), "Note_Import"},
    {QT_TRANSLATE_NOOP("MainWindow", "Notations"), "Note_Export"},
};

// Section_ClipSelected is the action that MainWindowSectionManagerChangedListener checks to match
// the section manager's apply-to-selected flag.
const RibbonActionRow kProfilePage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Profile"), "Section_Establish"},
    {QT_TRANSLATE_NOOP("MainWindow", "Profile"), "Section_Update"},
    {QT_TRANSLATE_NOOP("MainWindow", "Profile"), "Section_Reverse"},
    {QT_TRANSLATE_NOOP("MainWindow", "Profile"), "Section_ClipSelected"},
};

const RibbonActionRow kConversionPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Reset"), "Basic_ResetPosition"},
    {QT_TRANSLATE_NOOP("MainWindow", "Reset"), "Basic_ResetColor"},
    {QT_TRANSLATE_NOOP("MainWindow", "Reset"), "Basic_ResetTransparent"},
    {QT_TRANSLATE_NOOP("MainWindow", "Resolve"), "Resolve_Freedrop"},
    {QT_TRANSLATE_NOOP("MainWindow", "Resolve"), "Resolve_Directionaldrop"},
    {QT_TRANSLATE_NOOP("MainWindow", "Resolve"), "Resolve_Alongaxial"},
    {QT_TRANSLATE_NOOP("MainWindow", "Resolve"), "Resolve_UpdateAxisLocation"},
    {QT_TRANSLATE_NOOP("MainWindow", "Resolve"), "Resolve_RestAxisLocation"},
    {QT_TRANSLATE_NOOP("MainWindow", "Explode"), "Explode_Axisexplode"},
    {QT_TRANSLATE_NOOP("MainWindow", "Explode"), "Explode_Radialexplode"},
    {QT_TRANSLATE_NOOP("MainWindow", "Explode"), "Explode_Centerexplode"},
    {QT_TRANSLATE_NOOP("MainWindow", "Alignment"), "Align_Alignment", &MainWindow::initAlignmentMenu},
    {QT_TRANSLATE_NOOP("MainWindow", "Alignment"), "Align_LockPosition"},
    {QT_TRANSLATE_NOOP("MainWindow", "Combine"), "Basic_Combine"},
    {QT_TRANSLATE_NOOP("MainWindow", "Combine"), "Basic_CombineAll"},
};

// These keys contain spaces, so the actions they name are found only under exactly these strings.
const RibbonActionRow kRelationPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Calculate"), "Relation_addCollision"},
    {QT_TRANSLATE_NOOP("MainWindow", "Other"), "Relation_Collision List"},
    {QT_TRANSLATE_NOOP("MainWindow", "Other"), "Relation_Hide Collision Effect"},
    {QT_TRANSLATE_NOOP("MainWindow", "Other"), "Relation_Show Collision Model"},
};

const RibbonActionRow kHelpPage[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Help"), "Help_Sample32"},
    {QT_TRANSLATE_NOOP("MainWindow", "Help"), "Help_help"},
    {QT_TRANSLATE_NOOP("MainWindow", "Help"), "Help_about32"},
};

// Deduces the element count of a fixed array at compile time, so each init call passes a size that
// follows its table; for example, kRoamPage yields 4.
template <int N>
constexpr int rowCount(const RibbonActionRow (&)[N])
{
    return N;
}

// The label is parented to the given widget, which owns and deletes it, and its accessible name
// repeats the visible text for screen readers.
QLabel* boxLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAccessibleName(text);
    return label;
}

} // namespace

// Every init method returns early on a null page, so it adds no rows and, for Home, leaves the
// mouse mode unset.
void MainWindow::initHomeCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    // The rows are added first. Then, if the scene view has a picking handler, its mouse mode is
    // set, and a ref_ptr holds the handler during the assignment.
    fillCategory(page, kHomePage, rowCount(kHomePage));
    // The view starts in rotate mode with none of the three navigation actions checked.
    if (osg::ref_ptr<PickingHandler> handler = m_sceneView->getPickingHandler())
        handler->mouseMode = PickingHandler::Rotate;
}

void MainWindow::initViewCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    // Like the other plain pages, the View page only fills its rows from its table.
    fillCategory(page, kViewPage, rowCount(kViewPage));
}

void MainWindow::initRoamCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kRoamPage, rowCount(kRoamPage));

    // The speed boxes live on one widget, created without a parent, that holds two stacked rows;
    // at the end it is handed to a Navigation panel on the page.
    auto* speeds = new QWidget;
    speeds->setAccessibleName(tr("Navigation"));
    auto* rows = new QVBoxLayout(speeds);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    // Each value is set before its range, so the box ends with the value shown.
    m_roamLinearVelocity = new QDoubleSpinBox(speeds);
    m_roamLinearVelocity->setAccessibleName(tr("linear velocity"));
    m_roamLinearVelocity->setDecimals(3);
    // Linear velocity keeps three decimals and ends in the range 0 to 60, with 1.5 shown.
    m_roamLinearVelocity->setValue(1.5);
    m_roamLinearVelocity->setMaximum(60);
    m_roamStep = new QDoubleSpinBox(speeds);
    m_roamStep->setAccessibleName(tr("scan"));
    // The scan box ends at 60 in the range 15 to 180, with the default two decimals.
    m_roamStep->setValue(60);
    m_roamStep->setMaximum(180);
    m_roamStep->setMinimum(15);
    first->addWidget(boxLabel(tr("linear velocity"), speeds));
    first->addWidget(m_roamLinearVelocity);
    first->addWidget(boxLabel(tr("m/s"), speeds));
    first->addWidget(boxLabel(tr("scan"), speeds));
    first->addWidget(m_roamStep);
    first->addWidget(boxLabel(QString::fromUtf8("°"), speeds));

    m_roamAngularVelocity = new QDoubleSpinBox(speeds);
    m_roamAngularVelocity->setAccessibleName(tr("angular velocity"));
    // The later maximum replaces the earlier 180, leaving a range of 1 to 60 with 15 shown.
    m_roamAngularVelocity->setValue(15);
    m_roamAngularVelocity->setMaximum(180);
    m_roamAngularVelocity->setMinimum(1);
    m_roamAngularVelocity->setMaximum(60);
    second->addWidget(boxLabel(tr("angular velocity"), speeds));
    second->addWidget(m_roamAngularVelocity);
    second->addWidget(boxLabel(QString::fromUtf8("°/s"), speeds));
    // The expanding spacer takes the spare width, so the angular row's widgets stay packed to the
    // left.
    second->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // QOverload selects the double form of valueChanged, so connect gets one unambiguous member
    // pointer. The connections are made after the initial setValue calls, so those starting values
    // never reach the slots.
    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(m_roamLinearVelocity, changed, this, &MainWindow::VelcityChanged);
    connect(m_roamStep, changed, this, &MainWindow::FovyChanged);
    connect(m_roamAngularVelocity, changed, this, &MainWindow::AngularChanged);
    page->addPannel(tr("Navigation"))->addWidget(speeds);

    // When the scene view has an effect manager, a listener that points back at this window is
    // registered with it, and its onEffectChanged passes each change to updateEffectActions.
    if (osg::ref_ptr<Vantor::EffectManager> effects = m_sceneView->getEffectManager()) {
        m_effectListener = new MainWindowEffectListener(this);
        effects->AddListener(m_effectListener.get());
    }
    // The boxes take effect only while walking.
    for (QDoubleSpinBox* box : {m_roamLinearVelocity, m_roamStep, m_roamAngularVelocity})
        box->setEnabled(false);

    // The valid() guard means a repeat call does not register a second walker listener. That
    // listener feeds velocity, fovy and angular velocity back to the window, along with the
    // third-person, obstacle and gravity check marks.
    if (!m_walkListener.valid() && m_sceneView) {
        m_walkListener = new MainWindowWalkCommandListener(this);
        m_sceneView->getWalkerManipulator()->addListener(m_walkListener.get());
    }
}

void MainWindow::initReviewCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kReviewPage, rowCount(kReviewPage));
}

void MainWindow::initProfileCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kProfilePage, rowCount(kProfilePage));
}

void MainWindow::initConversionCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kConversionPage, rowCount(kConversionPage));
}

void MainWindow::initRelationCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kRelationPage, rowCount(kRelationPage));
}

void MainWindow::initHelpCategory(SARibbonCategory* page)
{
    if (!page)
        return;
    fillCategory(page, kHelpPage, rowCount(kHelpPage));
}
