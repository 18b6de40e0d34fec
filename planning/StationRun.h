// How the stations work during a run, from the tables the production-line build has checked and
// indexed. A station's work machines take one order at a time from the station's order source
// (GPBorder_Prt): a push station the products of the plan day it is in, as many as the daily plan
// asks; a pull station the product whose finished stock lies below its maximum. An order starts
// only when the station holds every input of the product (taken at the start from its input
// stock, or from its finished stock for its own products), lasts a takt drawn between the
// product's minimum and maximum, and adds the finished quantity to the plan's actual output (push)
// or to the finished stock (pull); the order part then leaves. An order of another product than
// the machine's last one begins with the station's set-up. No order starts during a planned stop,
// and an order whose cycle runs at a stop's moment pauses until the stop ends. Kits go out
// whenever a station holds a whole batch of a kitting definition that still has batches to deliver
// and the destination's stock of its first material, with the kits on their way to it, lies below
// its maximum: the materials leave the sender's stock, the kit waits the sender's kitting interval
// in its package buffer, then enters the destination's input buffer, which books it.
#pragma once

namespace kova {

class machine;

namespace Model_base {

// The stations prepared for the run the build has just checked: their work machines marked and
// given their takt and ship rules, the push stations' plans laid out day by day (a month is four
// weeks of five plan days). False after a message naming what a station lacks.
bool prepare_StationRun();

// What the hooks answer (ElementHooks::stationStart, stationFinish).
int station_Start(machine& work);
void station_Finish(machine& work);

// Forgets the prepared stations and installs the hooks.
void reset_StationRun();

}  // namespace Model_base
}  // namespace kova
