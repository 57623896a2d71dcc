// The dialog forms are compiled into this library; screens include their ui_dialogNNN.h.
