// The error tone of the editors.
#include "edit/edit.h"
#include "platform/dos/dos.h"

// The caller waits while it sounds.
void BEEP()
{
    sound(80);
    delay(300);
    nosound();
}
