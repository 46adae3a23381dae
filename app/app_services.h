#pragma once

// The composition root of the app: every service of the app is created and
// handed to the code that uses it in app_services.cpp, in start-up order,
// and each step of Global::init gets there the function of the area that
// carries it out. Nothing else registers services or start-up steps.
//
// A new service: create it in install() at the point of start-up where it
// is first needed and hand it over with the setter of the class that uses it
// (setInstance for a service object). A new start-up step: a member of
// Global::StartupSteps, called at its place in Global::init, filled in
// install(). Tests hand their doubles over with the same setters.
namespace AppServices {

// Creates the app's services and fills Global's start-up steps. Once, before
// Global::init.
void install();

} // namespace AppServices
