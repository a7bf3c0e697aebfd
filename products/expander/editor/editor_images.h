// The editor's two images: their numbers among the module's resources of
// type "PNG", and their files in the source tree. Plain definitions, because
// the Windows resource script and the build read this file as well.
#ifndef VARO_EXPANDER_EDITOR_IMAGES_H
#define VARO_EXPANDER_EDITOR_IMAGES_H

#define VARO_BACKGROUND_RESOURCE 101
#define VARO_BACKGROUND_FILE "resources/img/Background.png"
#define VARO_KNOB_RESOURCE 102
#define VARO_KNOB_FILE "resources/img/KNB02uni43.png"

#endif
