// A module of the demo machine that carries only resources: the texts that the registry
// names indirectly ("@module,-id"), as the toolbars of other vendors have them.
