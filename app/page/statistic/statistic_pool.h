#pragma once

class QThreadPool;

// The statistics' own worker threads: reading and decoding the records,
// computing the cards, searching and freeing a snapshot. Qt runs work that a
// frame waits for on its global pool (the raster paint engine fills a large
// area of a chart being painted for the frame in parallel there); with the
// statistics' long jobs filling the global pool, that frame waited for them
// and the window stood still for seconds while the records loaded.
namespace StatisticPool {
// Made at its first use; nullptr once the program's statics are gone.
QThreadPool *instance();
} // namespace StatisticPool
