// The side that shows the images of the store (the animation's frame lists): the registration commands
// tell it about every change of the store and ask it which image is shown.
#pragma once

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

class StoreFollower {
public:
    virtual ~StoreFollower() = default;
    // The store changed (images registered, erased or pruned). False when the follower was interrupted.
    virtual bool imagesChanged(platform::UserInterface& ui) = 0;
    // The store index of the image shown; -1 when none.
    virtual int currentImage() const = 0;
    // The image shown was erased and imagesChanged already ran: show what is left.
    virtual void shownImageErased(platform::UserInterface& ui) = 0;
};

} // namespace nephow::imagedata
