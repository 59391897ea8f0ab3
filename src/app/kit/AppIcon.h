#pragma once
// The program's own icon (resources/icons, drawn for it), in every size the
// desktop asks for.
#include <QIcon>

QIcon ProgramIcon();
// Makes it the icon of every window of the application that sets none.
void ApplyProgramIcon();
