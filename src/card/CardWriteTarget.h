#pragma once

namespace kiosk {

class CardImage;

// What writing a card needs of the contact reader: whether a reader is there,
// and the write command that carries the image to write.
class CardWriteTarget
{
public:
    virtual ~CardWriteTarget() = default;
    // 6: no reader connected.
    virtual int GetSubState() const = 0;
    virtual void WriteCard(const CardImage &image) = 0;
};

}
