#pragma once

#include "shell/TScroller.h"
#include "ui_TScroller.h"

namespace screentest {

// Where the nub of a scroller the size of `beside` stands at that position.
inline int NubTopAt(const TScroller &beside, int max, int position)
{
    TScroller reference;
    reference.setGeometry(beside.geometry());
    reference.SetMax(max);
    reference.SetPosition(position);
    return reference.ui->imgNub->y();
}

}
