// The resource library: the forms' ui_dialogNNN.h headers (generated, included by the screens)
// and the compiled-in menus, icons and bitmaps. This file only gives the library a source.
