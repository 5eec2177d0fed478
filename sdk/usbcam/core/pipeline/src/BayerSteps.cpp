// The base camera's Bayer steps.
#include "pipeline/BayerSteps.h"

namespace pixlynx::pipeline {

// Supplies the base camera's table of Bayer step functions as a reference to one compile-time
// constant, valid for the whole program. The initialisers must follow the field order of
// BayerSteps, whose types select among overloads; tone variant 2 is paired with pixel variant 1.
const BayerSteps& BaseBayerSteps()
{
    static constexpr BayerSteps kBase{{InterpolateBayer0, InterpolateBayer1, InterpolateBayer2,
                                       InterpolateBayer3, InterpolateBayer4, InterpolateBayer5,
                                       InterpolateBayer6, InterpolateBayer7, InterpolateBayer8,
                                       InterpolateBayer9, InterpolateBayer10, InterpolateBayer11},
                                      FastDemosaicRow,
                                      ApplyBayerGains,
                                      SharpenBayer,
                                      SharpenBayerAdaptive,
                                      CorrectBayerTone2,
                                      CorrectBayerPixels1};
    return kBase;
}

} // namespace pixlynx::pipeline
