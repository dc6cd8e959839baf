#include "webTrprogSet.h"

webTrprogSet::webTrprogSet(const webTrprogSet &other)
    : load(other.load), reps(other.reps), hr(other.hr), update(other.update),
      up_inc_elevation(other.up_inc_elevation), rpm(other.rpm), res(other.res), time(other.time)
{
}
