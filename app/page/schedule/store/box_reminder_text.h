#pragma once

#include <QString>

class BoxData;

// The one-line text of an item that a reminder push shows: a todo's
// content, a focus mode's or focus record's name, a countdown's name and due
// day, a scene's name and where it lives; "" for every other kind and for
// data that does not decode.
QString boxReminderText(const BoxData &item);
