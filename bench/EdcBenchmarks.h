// EdcBenchmarks: the speed of the EDC alone, in bytes a second, each way of computing it over
// the spans that the sector checks take (Mode 1's 2064 bytes, Form 2's 2332), and the whole
// check of a Mode 1 sector.
#pragma once

namespace sorrelin::bench {

// Registers Edc/<way>/<span> and Edc/CheckSector/Mode1.
void RegisterEdcBenchmarks();

}  // namespace sorrelin::bench
