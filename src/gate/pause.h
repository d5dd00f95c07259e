#pragma once

namespace ledterm {

// Blocks the calling handler for at least the given time, never less. The window keeps
// repainting and answering the window system meanwhile, but user input (clicks, keys, the
// desktop's close request) waits in the queue and is handled after the handler ends, in
// the order it came.
void pauseHandler(double milliseconds);

} // namespace ledterm
