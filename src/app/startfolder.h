#pragma once

namespace ledterm {

// Where the window's file dialogs start before a file has been chosen: the working folder,
// as on Linux. Windows starts a program from Explorer or its Start-menu entry in the
// program's own folder, where files saved would land among the DLLs: there the working
// folder becomes the user's Documents. A folder chosen in cmd stays as it is.
void leaveProgramFolder();

} // namespace ledterm
