// The entry edit form and the title editor.
#include "edit/edit.h"

#include "colors/colors.h"

// The simplest form that changes nothing, until the real entry form exists.
void EDIT(BOXTYPE*) {}

// The simplest form that changes nothing, until the real title editor exists:
// the title bar drawn again without a cursor.
int EDIT_TITLE(char*)
{
    DRAWTITLE(-1);
    return 0;
}
