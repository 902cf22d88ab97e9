// The readers a texture picture is tried with, in order.
#include "images.h"

// Stops at the first reader that yields pixels and returns them, or null if none does; a non-null
// reader pointer receives the outcome either way.
unsigned char* read_texture_picture(const char* path, PictureReader* reader)
{
    PictureReader taken = PictureReader::NoReader;
    unsigned char* pixels = LoadSunRasterPPC(path);
    if (pixels) {
        taken = PictureReader::SunRaster;
    } else {
        // If LoadPictureJPEG24 sets this, the last reader is skipped: the result is null with
        // NoReader.
        bool refused = false;
        pixels = LoadPictureJPEG24(path, &refused);
        if (pixels) {
            taken = PictureReader::Jpeg;
        } else if (!refused) {
            if (LoadDTPictureTRUE24(path, &pixels, &w, &h) == 0 && pixels)
                taken = PictureReader::Decoders;
            else
                pixels = nullptr;
        }
    }
    if (reader)
        *reader = taken;
    return pixels;
}
