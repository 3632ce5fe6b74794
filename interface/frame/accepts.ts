/** The accept list of the map and tactical-sign picture choosers. */
export const mapImageAccept = ".png,.jpg,.jpeg,.svg,image/png,image/jpeg,image/svg+xml";
