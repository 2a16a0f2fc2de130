#pragma once

#include "platform/ui/Bitmap.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace marlet::platform::ui {

// PNG files read into pictures, each file once: a view that shows the same file again (its next body,
// a page shown again, another window) takes the picture already read, so nothing is decoded again and
// what was drawn from it is found drawn before (a drawing is recorded by its pictures). A file changed
// since (its size or time) is read anew. A picture a view may show next is read ahead, decoded on a
// thread of its own, and a read of it meanwhile waits for that decoding instead of decoding it again.
// The pictures are kept until no window shows a picture any longer (DrawingCaches), and then those
// nobody holds let go. Per platform; main thread.
namespace PictureFiles {

// None when the file is missing or holds no PNG.
std::shared_ptr<const Bitmap> read(const std::string& path);
// Has the file decoded off the main thread, unless it is read already or being read as it is now.
void readAhead(const std::string& path);
// Lets go of the pictures that no view and no record of a drawing holds, and of those read ahead
// that no one has read yet.
void releaseUnheld();
// The thread that reads ahead gives back its heap's free top (HeapMemory::releaseOwnHeapTop), where
// the pixels of the pictures it decoded went once freed: after the drawing memory is let go.
void giveBackDecodingMemory();
// How many files this platform's reads decoded themselves, on the main thread, none having been
// read ahead for them.
std::uint64_t decodedWhenRead();

} // namespace PictureFiles
} // namespace marlet::platform::ui
