// The colour chooser.
#include "colors/colors.h"

#include "files/files.h"

// The simplest form that changes nothing, until the real chooser exists: the
// colours saved as they are; the pointer stays hidden, as the caller left it.
void COLORS()
{
    PUTDATA();
}
