#pragma once
// Container event (sent through Globbit): the hero model changed after a hero command (another
// hero shown, or one unlock or upgrade step); the hero screen redraws from JellyModel.
struct JellyDataUpEvent {};
