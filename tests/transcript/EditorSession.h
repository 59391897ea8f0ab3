#pragma once
// Opening and closing the one transcript editor in window tests.
#include "app/core/EditorRequest.h"
#include "transcript/EditorAccess.h"
#include "transcript/XWBL.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

// Shows the editor for the transcript id opened in this mode, as a record action does.
inline TfrmXWBL *OpenEditor(OpenMode mode, const QString &id = {}) {
  TfrmXWBL *w = ShowEditor(nullptr, EditorRequest{id, mode});
  if (w && !QTest::qWaitForWindowExposed(w)) qWarning("editor window not exposed");
  return w;
}

// Frees every editor window without its close question.
inline void CloseEditors() {
  QList<QPointer<TfrmXWBL>> editors;
  for (QWidget *t : QApplication::topLevelWidgets())
    if (auto *e = qobject_cast<TfrmXWBL *>(t)) editors << e;
  for (const auto &e : editors) delete e.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
