#include "transcript/CameraLink.h"

#include "app/kit/PubTool.h"
#include "transcript/EditorAccess.h"
#include "transcript/XWBL.h"
#include "transcript/camera/VideoGrabberCamera.h"

#include <QLineEdit>

namespace {

// The name field of the open editor as it stands; "" once no editor is open.
QString intervieweeName() {
  TfrmXWBL *editor = EditorWindow();
  const auto *name = editor ? editor->findChild<QLineEdit *>(QStringLiteral("edtXM")) : nullptr;
  return name ? name->text() : QString();
}

} // namespace

void CameraLink::open(QWidget *editor) {
  SetFormTopMost(editor, false);
  fVideoGrabber = new TfVideoGrabber(intervieweeName);
  fVideoGrabber->show();
}

void CameraLink::closeLast() { delete fVideoGrabber.data(); }
