// The graphics library as the launcher uses it: a 16-colour screen with the
// global, inherited drawing settings of the DOS graphics interface. No
// viewport is ever set, so coordinates are screen pixels.
#pragma once

// The program's own EGA/VGA driver and small stroked font, registered from
// memory before graphics start-up.
extern const char EGAVGA_DRIVER_FAR[];
extern const char SMALL_FONT_FAR[];

int registerfarbgidriver(const void* driver);
int registerfarbgifont(const void* font);

// Start-up and shut-down.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();
int getmaxx();
int getmaxy();

// Colours and fills.
void setbkcolor(int colour);
void setcolor(int colour);
void setfillstyle(int pattern, int colour);
void clearviewport();
void bar(int left, int top, int right, int bottom);

// Lines.
void setlinestyle(int linestyle, unsigned pattern, int thickness);
void setwritemode(int mode);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);

// Text.
void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);

// Not of the DOS graphics library: the title of the host's window that
// shows the screen, in the code page's characters (none headless).
void setwindowtitle(const char* title);

// Saved images.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
