#pragma once

namespace quillfox {

// What the program sets on its QApplication once it exists: names, when the run ends, the
// colours of hints.
void SetUpApplication();

} // namespace quillfox
