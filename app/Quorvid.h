// The application object. It carries no data; the shell makes it at start-up
// and deletes it through the base in exitInstance.
#pragma once

class MediaPlayerApp {
public:
    virtual ~MediaPlayerApp() = default;
};

class Quorvid : public MediaPlayerApp {};
