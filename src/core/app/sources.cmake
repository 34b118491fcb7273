target_sources(nimbulon_core PRIVATE)
